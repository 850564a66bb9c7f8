/*
 * Writes an RGB picture to a PNG file through libpng and stdio. WritePng checks its arguments,
 * opens the file, has libpng write the header, the rows and the end, and closes it. Errors after
 * the file is open meet at one place, which sets the reason and removes the file.
 */
#include "platform/PngWriter.h"

#include <cstdio>
#include <png.h>
#include <system_error>

namespace platform {

namespace {
// Frees the libpng structures that were made, also when only the first of the two was.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() {
        if (png != nullptr) {
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        }
    }
};
void Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}
} // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgb,
              std::size_t stride, std::string* error) {
    if (width <= 0 || height <= 0 || rgb == nullptr ||
        stride < static_cast<std::size_t>(width) * 3) {
        Fail(error, "no picture to write");
        return false;
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        Fail(error, "cannot create '" + file.string() + "'");
        return false;
    }
    bool ok = false;
    {
        PngWrite w;
        w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        w.info = w.png != nullptr ? png_create_info_struct(w.png) : nullptr;
        // On an error libpng jumps back here and setjmp returns non-zero, so the block is skipped.
        // ok is set after the last write call, so a jump finds it still false.
        if (w.info != nullptr && setjmp(png_jmpbuf(w.png)) == 0) {
            png_init_io(w.png, out);
            png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width),
                         static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level(w.png, 6);
            png_write_info(w.png, w.info);
            for (int y = 0; y < height; ++y) {
                png_write_row(w.png, rgb + static_cast<std::size_t>(y) * stride);
            }
            png_write_end(w.png, nullptr);
            ok = true;
        }
    }
    // The close comes first in the expression so that it runs after an error too. It can itself
    // fail, as buffered data may be written only then.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok) {
        Fail(error, "cannot write '" + file.string() + "'");
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    return ok;
}

} // namespace platform
