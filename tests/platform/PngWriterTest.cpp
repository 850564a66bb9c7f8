#include "platform/PngWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(PngWriter, WritesAPictureAndRefusesWhatItCannot) {
    auto dir = std::filesystem::temp_directory_path() / ("vm-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "shot.png";
    // Two rows of three pixels with padding at the end of each row.
    std::vector<std::uint8_t> rgb(2 * 12, 0x80);
    std::string error;
    ASSERT_TRUE(platform::WritePng(file, 3, 2, rgb.data(), 12, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    char header[24] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // Width and height stand big-endian in the header chunk.
    EXPECT_EQ(static_cast<unsigned char>(header[19]), 3);
    EXPECT_EQ(static_cast<unsigned char>(header[23]), 2);

    EXPECT_FALSE(
        platform::WritePng(dir / "no-such-folder" / "x.png", 3, 2, rgb.data(), 12, &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);
    EXPECT_FALSE(
        platform::WritePng(dir / "short.png", 3, 2, rgb.data(), 8, &error)); // rows too short
    EXPECT_FALSE(std::filesystem::exists(dir / "short.png"));
    std::filesystem::remove_all(dir);
}

} // namespace
