// The --boss-fight picture: a boss floor built by the battle scene's level build, the hero two
// tiles from the boss, and three of the hero's casts played through on the game's animator: a
// summoned wolf at the hero's side, an ice wall beside it and a trap of fire behind the boss.

#include "BossFightScene.h"

#include "GalleryLevel.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCameraController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeUIController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/SkillData.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "effects/BreakableTemplates.h"
#include "effects/ProjectileTemplates.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Looks.h"
#include "skills/BossStrikeSkills.h"
#include "skills/SkillClasses.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace gallery {

namespace {

// The hero's casts: the wolf summon, the ice wall and the trap.
constexpr int SummonSkill = 23001;
constexpr int IceWallSkill = 23003;
constexpr int TrapSkill = 23006;

// The scene advances in fixed steps of game time, not by the clock, so one second is about 60
// ticks however long they take to compute.
constexpr float Frame = 1.0f / 60.0f;

// Distance in tiles where a diagonal step counts as one: from (0, 0) to (2, 1) it is 2, the larger
// of the two differences.
int Distance(vm::GridIndex a, vm::GridIndex b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

} // namespace

BossFightScene::BossFightScene() = default;
// Defined here, where GalleryLevel is a complete type, as the owning pointer needs that to delete
// it.
BossFightScene::~BossFightScene() = default;

void BossFightScene::Build(engine::Engine& engine, const engine::ui::Theme& theme, int level) {
    level_ = std::make_unique<GalleryLevel>();
    level_->LoadContent();
    const vm::DataManager& db = *level_->database;
    engine::GameObject* hero = &level_->BuildFloor(
        engine, theme, {.level = level, .job = vm::DataManager::Job::MAGE, .cameraSize = 6});
    vm::DungeonManager& dm = *level_->dungeonManager;
    vm::RoguelikeMapController& map = *level_->map;
    engine::GameObject& cameraObject = *level_->camera;
    engine::GameObject* boss = nullptr;
    for (const auto& member : dm.enemies) {
        engine::GameObject* who = member.Get();
        auto* kind = who != nullptr ? who->GetComponent<vm::MapObject>() : nullptr;
        if (kind != nullptr &&
            kind->roguelikeObjectType == vm::MapObject::RoguelikeObjectType::Boss) {
            boss = who;
            break;
        }
    }
    if (boss == nullptr) {
        throw std::runtime_error("level " + std::to_string(level) + " has no boss");
    }
    auto settle = [&engine](const engine::Promise<void>& promise, float seconds) {
        for (float t = 0; t < seconds && promise.IsPending(); t += Frame) {
            engine.Tick(Frame);
        }
    };
    auto& heroMoves = *hero->GetComponent<vm::RoguelikeMovementController>();
    vm::PathNode& bossNode =
        *boss->GetComponent<vm::RoguelikeMovementController>()->GetCurrentNode();
    // Two tiles before the boss, where the casts have room between them.
    for (vm::PathNode* free : map.FindAvailableNodeInRange(bossNode, 2)) {
        if (Distance(free->Index(), bossNode.Index()) == 2) {
            settle(heroMoves.SetIndex(free->Index(), false, 1, 0), 1);
            break;
        }
    }
    engine.Tick(Frame);

    auto& ability = *hero->GetComponent<vm::RoguelikeAbilityController>();
    auto& attack = *hero->GetComponent<vm::RoguelikeAttackController>();
    auto cast = [&](int id, vm::PathNode& on) {
        ability.LearnSkill(0, db.FindSkillConfigData(id));
        std::shared_ptr<vm::ISkill> skill = ability.GetSkill(id);
        ability.SetMP(ability.MaxMP());
        settle(attack.UseSkill(skill, on).Then([](const std::shared_ptr<vm::ISkill>&) {}), 8);
        settle(engine::Promise<void>::Resolved(), 1);
        for (int f = 0; f < 30; ++f) {
            engine.Tick(Frame);
        }
    };
    vm::PathNode& heroNode = *heroMoves.GetCurrentNode();
    cast(SummonSkill, heroNode);
    // The wall on a free tile beside the hero, away from the boss.
    for (vm::PathNode* free : map.FindAvailableNodeInRange(heroNode, 1)) {
        if (Distance(free->Index(), bossNode.Index()) >= 2) {
            cast(IceWallSkill, *free);
            break;
        }
    }
    cast(TrapSkill, bossNode);

    // The picture looks at the middle of the fight, not at the hero alone.
    if (auto* follow = cameraObject.GetComponent<vm::RoguelikeCameraController>()) {
        follow->cameraTarget = nullptr;
    }
    const engine::Vector3 middle =
        (hero->transform().position() + boss->transform().position()) * 0.5f;
    cameraObject.transform().SetPosition(middle + engine::Vector3{0, 12, 0});
    vm::BattleUIController& hud = *level_->hud;
    hud.ReloadSpellSlots();
    hud.RefreshStatus();
    if (auto row = db.GetLevelConfigDataByLevel(level_->run.dungeonLevel)) {
        hud.ShowBossName(row->Name());
    }
    engine::Debug::Log("gallery: boss fight on level " + std::to_string(level) + ": " +
                       std::to_string(dm.summons.size()) + " summons, " +
                       std::to_string(dm.mapObjects.size()) + " map objects");
}

} // namespace gallery
