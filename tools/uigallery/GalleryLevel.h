#pragma once

#include "actors/CharacterTemplates.h"
#include "data/DataManager.h"
#include "dungeon/DungeonData.h"
#include "skills/SkillClasses.h"

#include <memory>

namespace engine {
class Engine;
class GameObject;
} // namespace engine
namespace engine::ui {
class Theme;
}
namespace vm {
class DungeonManager;
class RoguelikeMapController;
} // namespace vm

namespace gallery {

// A floor of the packaged content as the gallery's battle pictures build it: the content, the
// classes its characters are made with, the run the floor is built for, and the camera, grid
// and battle-scene controller it stands on.
struct GalleryLevel {
    std::shared_ptr<vm::DataManager> database;
    vm::ClassRegistry<vm::ISkill> skills = vm::SkillClassRegistry();
    vm::ClassRegistry<vm::IStatus> statuses = vm::StatusClassRegistry();
    vm::DungeonData run;
    engine::GameObject* camera = nullptr;
    vm::RoguelikeMapController* map = nullptr;
    vm::DungeonManager* dungeonManager = nullptr;

    // The packaged content, with the seed, language and looks every picture is made with.
    void LoadContent();
    vm::CharacterParts characterParts() const;

    struct Floor {
        int level = 0; // 0-based, as the run counts its levels
        vm::DataManager::Job job = vm::DataManager::Job::FIGHTER;
        float cameraSize = 7;
        // Without them, the level is built without its map objects.
        bool withMapObjects = true;
    };
    // The camera, the grid and the battle-scene controller, and the floor built on them by the
    // level build for a new hero; the hero it placed.
    engine::GameObject& BuildFloor(engine::Engine& engine, const Floor& floor);

    // The bars and sounds of every character of the floor and of the hero.
    void AttachPresentation(const engine::ui::Theme& theme, engine::GameObject& hero) const;
};

} // namespace gallery
