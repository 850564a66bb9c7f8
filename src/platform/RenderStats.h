#pragma once

#include <cstddef>

namespace platform {

// What one frame of the scene renderer drew.
struct RenderStats {
    std::size_t looks = 0; // looks that could draw
    std::size_t drawn = 0; // of them in view
    std::size_t triangles = 0;
    std::size_t labels = 0;
    std::size_t batches = 0;
};

} // namespace platform
