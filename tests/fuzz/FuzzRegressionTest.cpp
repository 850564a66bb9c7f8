// Every input that once made a fuzz target fail is kept in fuzz/regressions/<target>/ and
// replayed here through that target, so the ordinary test run catches the fault coming back.
// The target itself decides what is a fault: an exception other than the refusal its reader
// promises escapes into this test, a crash or a sanitizer report ends it.

#include "FuzzTarget.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"
#include "support/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Regressions = fs::path(VM_SOURCE_DIR) / "fuzz" / "regressions";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(FuzzRegressions, EveryKeptInputPassesItsTarget) {
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    testing_support::LogCapture quiet;
    ASSERT_TRUE(fs::is_directory(Regressions));
    std::size_t replayed = 0;
    for (const auto& folder : fs::directory_iterator(Regressions)) {
        const std::string target = folder.path().filename().string();
        auto it = vm_fuzz::Targets().find(target);
        ASSERT_NE(it, vm_fuzz::Targets().end()) << "no fuzz target " << target;
        for (const auto& input : fs::directory_iterator(folder.path())) {
            if (input.path().filename().string().front() == '.') {
                continue;
            }
            SCOPED_TRACE(input.path().string());
            const std::vector<std::uint8_t> bytes = ReadBytes(input.path());
            EXPECT_NO_THROW(it->second(bytes.data(), bytes.size()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}
