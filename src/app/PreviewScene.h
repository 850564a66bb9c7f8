#pragma once

// The scene `make run` shows until the start scene exists: a dungeon level generated from a
// level row of the game database and built by the battle scene's tile grid, with stand-ins for
// what the level build will place on it (the player, monsters, bosses, treasure boxes, doors,
// torches, traps), and a line of text in the three languages. Temporary app code; the battle
// scene replaces it.

#include "dungeon/DungeonData.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace vm {
class DataManager;
}

namespace vm::preview {

struct PreviewOptions {
    std::shared_ptr<const DataManager> database;
    // 0-based, as the run counts its levels.
    int level = 0;
    // Empty: the level row's own tile set.
    std::string mapType;
    // The player looses arrows, a fire ball, a spark and a comet rain at the start, to look at
    // them in flight.
    bool volley = false;
    // Pixels per window unit, so that the labels keep their size on high-DPI screens.
    float uiScale = 1;
    std::function<void()> quit;
};

inline constexpr const char* PreviewSceneName = "PreviewScene";

// A run holding a freshly prepared level of the row that serves options.level (generated and
// populated as a run's level is), drawn through engine::Random. Throws when the level cannot
// be prepared.
DungeonData MakePreviewRun(const PreviewOptions& options);

// Registers the map templates, the look-only templates and the scene, which shows `run` (and a
// new level of the same row on R). Looks must be loaded.
void RegisterPreviewScene(engine::Engine& engine, PreviewOptions options,
                          std::shared_ptr<const DungeonData> run);

// Builds the preview of a run into the current scene at once (benchmarks).
void BuildPreview(engine::Engine& engine, const PreviewOptions& options, const DungeonData& run);

} // namespace vm::preview
