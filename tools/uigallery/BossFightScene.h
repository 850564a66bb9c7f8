#pragma once

#include <memory>

namespace engine {
class Engine;
}
namespace engine::ui {
class Theme;
}

namespace gallery {

struct GalleryLevel;

// A boss floor of the packaged content with the hero standing before its boss, and the hero's
// summon, ice wall and trap put on the grid by casting those skills, each run to its end on
// the game's clips.
class BossFightScene {
public:
    BossFightScene();
    ~BossFightScene();
    // level: 0-based, as the run counts its levels; it must hold a boss.
    void Build(engine::Engine& engine, const engine::ui::Theme& theme, int level);

private:
    std::unique_ptr<GalleryLevel> level_;
};

} // namespace gallery
