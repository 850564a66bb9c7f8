/*
 * Loads the packaged content and builds one dungeon floor from it, ready for a picture to be
 * staged on. LoadContent comes first, because characterParts and BuildFloor work on the database
 * it fills. BuildFloor then leaves the camera, grid and controller pointers in the struct and
 * returns the hero. AttachPresentation reads the characters through that controller, so it needs a
 * built floor.
 */
#include "GalleryLevel.h"

#include "actors/CharacterPresentation.h"
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "data/DatabaseLoader.h"
#include "data/Locale.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "foundation/Looks.h"
#include "platform/OpenSslCipher.h"

#include <stdexcept>

namespace gallery {

void GalleryLevel::LoadContent() {
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    database = vm::DatabaseLoader::LoadPackaged();
    // A fixed seed makes the random draws after this point repeat from one run of the tool to the
    // next.
    engine::Random::Seed(7);
    vm::Locale::SetLanguage(10);
    vm::Looks::LoadFromResources();
}

// The result points into this GalleryLevel (its database and both registries), so the level has to
// stay alive and in place while the parts are in use.
vm::CharacterParts GalleryLevel::characterParts() const {
    return vm::CharacterParts{database.get(), &skills, &statuses, true};
}

engine::GameObject& GalleryLevel::BuildFloor(engine::Engine& engine, const Floor& floor) {
    const vm::DataManager& db = *database;
    camera = &engine.CreateObject("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>().orthographicSize = floor.cameraSize;
    engine::GameObject& grid = engine.CreateObject(vm::RoguelikeMapController::ObjectName);
    map = &grid.AddComponent<vm::RoguelikeMapController>();
    engine::GameObject& dungeon = engine.CreateObject(vm::DungeonManager::ObjectName);
    dungeonManager = &dungeon.AddComponent<vm::DungeonManager>();
    dungeonManager->database = &db;
    dungeonManager->mapController = map;

    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Job = floor.job;
    run.playerData->ResetPlayerData(db);
    run.playerData->InitPlayerData(db);
    vm::PrepareLevel(run, db, floor.level, 2);
    // Dropped after the preparation and before GenerateLevel is given the run, so the build gets
    // no object data.
    if (!floor.withMapObjects) {
        run.objectData.clear();
    }
    dungeonManager->GenerateLevel(run, false);
    engine::GameObject* hero = dungeonManager->player();
    if (hero == nullptr) {
        throw std::runtime_error("the level build placed no player");
    }
    return *hero;
}

void GalleryLevel::AttachPresentation(const engine::ui::Theme& theme,
                                      engine::GameObject& hero) const {
    const vm::DungeonManager& dm = *dungeonManager;
    for (const auto* group : {&dm.enemies, &dm.mapObjects, &dm.summons}) {
        for (const auto& member : *group) {
            // A handle whose object is gone gives null and is passed over.
            if (engine::GameObject* o = member.Get()) {
                vm::AttachCharacterPresentation(*o, theme, database.get(),
                                                vm::Global::InventroyPageSlot);
            }
        }
    }
    vm::AttachCharacterPresentation(hero, theme, database.get(), vm::Global::InventroyPageSlot);
}

} // namespace gallery
