// The --hud picture: a real level of the packaged content built by the battle scene's level
// build, its characters with their bars, the HUD attached, and a moment of a fight staged on it
// (a spell cooling down, a status on the player, damage numbers, a hint, a boss title).

#include "HudScene.h"

#include "actors/CharacterPresentation.h"
#include "actors/CharacterTemplates.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeUIController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "data/Locale.h"
#include "data/SkillData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "foundation/Looks.h"
#include "platform/OpenSslCipher.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillClasses.h"

#include <memory>
#include <stdexcept>

namespace gallery {

struct HudScene::Parts {
    std::shared_ptr<vm::DataManager> database;
    vm::ClassRegistry<vm::ISkill> skills = vm::NewSkillRegistry();
    vm::ClassRegistry<vm::IStatus> statuses = vm::NewStatusRegistry();
    vm::DungeonData run;
};

HudScene::HudScene() = default;
HudScene::~HudScene() = default;

void HudScene::Build(engine::Engine& engine, const engine::ui::Theme& theme, int level) {
    parts_ = std::make_unique<Parts>();
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    parts_->database = vm::DatabaseLoader::LoadPackaged();
    const vm::DataManager& db = *parts_->database;
    engine::Random::Seed(7);
    vm::Looks::LoadFromResources();
    vm::RegisterCharacterTemplates(
        engine.templates(), vm::CharacterParts{&db, &parts_->skills, &parts_->statuses, true});
    vm::RegisterMapTemplates(engine.templates());
    vm::Looks::RegisterTemplates(engine.templates());

    engine::GameObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 7;
    engine::GameObject& grid = engine.CreateObject(vm::RoguelikeMapController::ObjectName);
    auto& map = grid.AddComponent<vm::RoguelikeMapController>();
    engine::GameObject& dungeon = engine.CreateObject(vm::DungeonManager::ObjectName);
    auto& dm = dungeon.AddComponent<vm::DungeonManager>();
    dm.database = &db;
    dm.mapController = map;

    vm::DungeonData& run = parts_->run;
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Job = vm::DataManager::Job::FIGHTER;
    run.playerData->ResetPlayerData(db);
    run.playerData->InitPlayerData(db);
    vm::PrepareLevel(run, db, level, 2);
    dm.GenerateLevel(run, false);
    engine::GameObject* player = dm.player();
    if (player == nullptr) {
        throw std::runtime_error("the level build placed no player");
    }
    for (const auto* group : {&dm.enemies, &dm.mapObjects, &dm.summons}) {
        for (const auto& member : *group) {
            if (engine::GameObject* o = member.Get()) {
                vm::AttachCharacterPresentation(*o, theme, &db, vm::Global::InventroyPageSlot);
            }
        }
    }
    vm::AttachCharacterPresentation(*player, theme, &db, vm::Global::InventroyPageSlot);
    cameraObject.transform().SetPosition(player->transform().position() +
                                         engine::Vector3{0, 12, -7});
    hud_ = &vm::BattleUIController::Attach({.theme = &theme,
                                            .dungeonManager = &dm,
                                            .player = player,
                                            .camera = &cameraObject,
                                            .dungeonLevel = level});

    // A moment of the fight: the second spell cooling down, the player hurt and poisoned, an
    // enemy hit, a critical and an elemental number, a hint and the boss's name.
    auto& ability = *player->GetComponent<vm::RoguelikeAbilityController>();
    if (ability.userSkills.size() > 1) {
        ability.userSkills[1]->dynamicData->Cooldown = 3;
    }
    ability.SetHP(ability.MaxHP() * 2 / 3);
    ability.SetMP(ability.MaxMP() / 3);
    auto& host = *player->GetComponent<vm::RoguelikeStatusController>();
    for (std::size_t i = 0; i < db.Status.size() && host.status.size() < 2; ++i) {
        try {
            host.AddStatus(db.Status.Share(i), nullptr, true);
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string("gallery: status skipped: ") + e.what());
        }
    }
    ability.ReloadData();
    hud_->ReloadSpellSlots();
    hud_->RefreshStatus();
    player->GetComponent<vm::RoguelikeUIController>()->ReloadUIStatus();
    int hit = 0;
    for (const auto& member : dm.enemies) {
        engine::GameObject* enemy = member.Get();
        auto* ui = enemy != nullptr ? enemy->GetComponent<vm::RoguelikeUIController>() : nullptr;
        auto* enemyAbility =
            enemy != nullptr ? enemy->GetComponent<vm::RoguelikeAbilityController>() : nullptr;
        if (ui == nullptr || enemyAbility == nullptr || enemyAbility->ability() == nullptr) {
            continue;
        }
        enemyAbility->SetHP(enemyAbility->MaxHP() / 2);
        ui->ReloadUIStatus();
        if (hit == 0) {
            ui->CreateHPDamage(128, false);
        } else if (hit == 1) {
            ui->CreateHPDamage(512, true);
        } else if (hit == 2) {
            ui->CreateElementDamage(64, vm::MagicElement::Water);
        }
        ++hit;
    }
    hud_->ShowHints(vm::Locale::InventoryIsFull());
    hud_->ShowBossName("Warden of the Crypt");
}

} // namespace gallery
