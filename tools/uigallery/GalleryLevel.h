#pragma once

#include "data/DataManager.h"
#include "dungeon/DungeonData.h"

#include <memory>

namespace engine {
class Engine;
class GameObject;
} // namespace engine
namespace engine::ui {
class Theme;
}
namespace vm {
class BattleScene;
class BattleUIController;
class DungeonManager;
class RoguelikeMapController;
} // namespace vm

namespace gallery {

// A floor of the packaged content as the gallery's battle pictures build it: the content, the
// run the floor is built for, and the battle scene the game's own builder makes for it.
struct GalleryLevel {
    std::shared_ptr<vm::DataManager> database;
    vm::DungeonData run;
    vm::BattleScene* scene = nullptr;
    engine::GameObject* camera = nullptr;
    vm::RoguelikeMapController* map = nullptr;
    vm::DungeonManager* dungeonManager = nullptr;
    vm::BattleUIController* hud = nullptr;

    // The packaged content, with the seed, language and looks every picture is made with.
    void LoadContent();

    struct Floor {
        int level = 0; // 0-based, as the run counts its levels
        vm::DataManager::Job job = vm::DataManager::Job::FIGHTER;
        float cameraSize = 7;
    };
    // The battle scene of a new hero's run on the floor, built as the game builds it, and its
    // first frame played (the level built, the HUD bound); the hero it placed.
    engine::GameObject& BuildFloor(engine::Engine& engine, const engine::ui::Theme& theme,
                                   const Floor& floor);
};

} // namespace gallery
