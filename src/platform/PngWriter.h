#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Writes 8-bit RGB pixels (rows top to bottom, `stride` bytes apart) as a PNG file. Returns
// false and the reason in *error when the file cannot be written; a half-written file is
// removed.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
              std::size_t stride, std::string* error = nullptr);

} // namespace platform
