#pragma once

// The scene `make run` shows until the start scene exists: the tile grid of a freshly made
// stand-in level in the battle scene's layout, a few characters and objects, and a line of
// text in the three languages. Temporary app code; the battle scene replaces it.

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace vm::preview {

struct PreviewOptions {
    int cellsAcross = 6;
    int cellsUp = 4;
    int cellSize = 11;
    std::string mapType; // empty: a random one
    // Pixels per window unit, so that the labels keep their size on high-DPI screens.
    float uiScale = 1;
    std::function<void()> quit;
};

inline constexpr const char* PreviewSceneName = "PreviewScene";

// Registers the scene (and the templates of the looks). Looks must be loaded.
void RegisterPreviewScene(engine::Engine& engine, PreviewOptions options);

// Builds the preview into the current scene at once (benchmarks).
void BuildPreview(engine::Engine& engine, const PreviewOptions& options);

} // namespace vm::preview
