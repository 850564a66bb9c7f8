/*
 * Turns the packaged content into a playable battle floor that a picture can be taken of.
 * LoadContent fills the database and the global settings and has to run first, because BuildFloor
 * dereferences that database. BuildFloor then makes a fresh hero record, prepares the run, lets
 * the game's scene builder place everything, and keeps plain pointers into that scene for its
 * callers.
 */
#include "GalleryLevel.h"

#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "data/DatabaseLoader.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "foundation/Looks.h"
#include "platform/OpenSslCipher.h"
#include "ui/BattleScene.h"

#include <stdexcept>

namespace gallery {

void GalleryLevel::LoadContent() {
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    database = vm::DatabaseLoader::LoadPackaged();
    vm::GameManager::Instance().dataManager = database;
    // A fixed seed makes the random sequence start the same on each run, so pictures can be
    // compared.
    engine::Random::Seed(7);
    vm::Locale::SetLanguage(10);
    vm::Looks::LoadFromResources();
    engine::Animator::LoadClipTable("clips");
}

engine::GameObject& GalleryLevel::BuildFloor(engine::Engine& engine, const engine::ui::Theme& theme,
                                             const Floor& floor) {
    const vm::DataManager& db = *database;
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Job = floor.job;
    run.playerData->ResetPlayerData(db);
    run.playerData->InitPlayerData(db);
    vm::PrepareLevel(run, db, floor.level, 2);

    vm::BattleSceneOptions options;
    options.database = &db;
    options.purchases = &vm::GameManager::Instance();
    options.theme = &theme;
    vm::RegisterBattleTemplates(engine, options);
    scene = &vm::BuildBattleScene(engine, options, run, false);
    // The scene gets at most three frames to report itself built; the pointers below are read only
    // after that.
    for (int frame = 0; frame < 3 && !scene->built(); ++frame) {
        engine.Tick(1.0f / 60.0f);
    }
    dungeonManager = scene->dungeonManager();
    map = scene->map();
    hud = scene->hud();
    engine::GameObject* hero = scene->player();
    // The map and the HUD are not checked here, so a caller may find them null.
    if (hero == nullptr || dungeonManager == nullptr || scene->camera() == nullptr) {
        throw std::runtime_error("the battle scene placed no player");
    }
    camera = &scene->camera()->gameObject();
    scene->camera()->orthographicSize = floor.cameraSize;
    return *hero;
}

} // namespace gallery
