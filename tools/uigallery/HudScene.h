#pragma once

#include <chrono>
#include <memory>

namespace engine {
class Engine;
}
namespace engine::ui {
class Theme;
}
namespace vm {
class BattleUIController;
}

namespace gallery {

struct GalleryLevel;

// A level of the packaged content with its characters and the battle HUD over it.
class HudScene {
public:
    HudScene();
    ~HudScene();
    // level: 0-based, as the run counts its levels.
    void Build(engine::Engine& engine, const engine::ui::Theme& theme, int level);
    vm::BattleUIController* hud() const { return hud_; }
    // When the level build was done.
    std::chrono::steady_clock::time_point levelBuilt() const { return levelBuilt_; }

private:
    std::unique_ptr<GalleryLevel> level_;
    vm::BattleUIController* hud_ = nullptr;
    std::chrono::steady_clock::time_point levelBuilt_;
};

} // namespace gallery
