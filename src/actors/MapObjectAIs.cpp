/*
 * Plans what acting map objects do: a burning tile, a delayed skill release, a zone of falling
 * objects, an ambush and a charging portal. Think usually stores a plannedAction that runs later,
 * while the portal does its work inside Think itself. The plans built here hold a Handle to their
 * AI and look it up when they run, so a plan that outlives its AI resolves without effect. The two
 * zones first gather their tiles and look for the player, and place things only afterwards,
 * through the placement found on the dungeon manager.
 */
#include "actors/MapObjectAIs.h"

#include "actors/AISeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "data/DataManager.h"
#include "data/EnemyData.h"
#include "data/ICharacter.h"
#include "data/ShopPurchases.h"
#include "data/SkillData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"
#include "skills/ISkill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vm {

// A missing manager and a manager without the component both give null, so callers need a single
// test.
IDungeonPlacement* FindPlacement(const engine::GameObject* dungeonManager) {
    return dungeonManager != nullptr ? dungeonManager->GetComponent<IDungeonPlacement>() : nullptr;
}

namespace {

// Half the smaller side of a zone, rounded down: how far from its centre it reaches.
int ZoneRange(int width, int height) {
    // A zone of 5 by 8 gives floor(2.5) = 2, and one that is a single tile wide gives 0.
    return static_cast<int>(std::floor(static_cast<float>(std::min(width, height)) * 0.5f));
}

} // namespace

// --- FireWallAI --------------------------------------------------------------------------------

void FireWallAI::Think() {
    // The target is whatever occupies the wall's own tile at planning time, so no search is made
    // and the side of the occupant is not asked.
    PathNode* own = OwnNode();
    engine::GameObject* occupant = own != nullptr ? own->occupiedObject() : nullptr;
    auto* occupantMap = occupant != nullptr ? occupant->GetComponent<MapObject>() : nullptr;
    if (!OwnDead() && occupantMap != nullptr && occupantMap->isAttackable) {
        // The target must be set before PickSkill, which draws only among skills that suit the
        // current target.
        SetAttackTarget(occupant);
        std::shared_ptr<ISkill> picked = PickSkill();
        if (picked != nullptr && !IsSkipAttack()) {
            plannedAction = UseSkillPlan(picked);
            return;
        }
    }
    // An empty tile, an occupant that can't be attacked, a dead wall, no usable skill and a barred
    // attack all end here, which also replaces the plan of the turn before.
    plannedAction = Bind(&EnemyAI::TakeReset);
}

// --- SkillTriggerAI ----------------------------------------------------------------------------

void SkillTriggerAI::Start() {
    EnemyAI::Start();
    // The ability may not have its data yet at this point; Think looks for the skill again if this
    // finds none.
    if (abilityController && abilityController->ability() != nullptr) {
        skill = FindSkill();
    }
}

void SkillTriggerAI::Update() {
    EnemyAI::Update();
    // isValid turns false when the trigger is armed, so the skill is ticked from then on and not
    // while it is still channelling. It also turns false when no skill was found, hence the null
    // test.
    if (!isValid && skill != nullptr) {
        skill->Update();
    }
}

// A stored skill is taken from the ability if it is already there, else prepared from its config
// and fetched again. The first skill of the list is used only when no ID is stored; an unknown ID
// gives null and doesn't fall back to the list.
std::shared_ptr<ISkill> SkillTriggerAI::FindSkill() {
    RoguelikeAbilityController* ability = abilityController.Get();
    ICharacter* data = ability != nullptr ? ability->ability() : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    // -1 (or 0): nothing stored.
    const int stored = data->GetTriggerSkillID();
    if (stored > 0) {
        if (std::shared_ptr<ISkill> found = ability->GetSkill(stored)) {
            return found;
        }
        auto config =
            ability->database != nullptr ? ability->database->FindSkillConfigData(stored) : nullptr;
        if (config != nullptr) {
            auto record = std::make_shared<SkillDynamicData>();
            record->SkillId = stored;
            record->Level = data->GetTriggerSkillLevel();
            // This has to run before the second GetSkill, which looks up what was prepared here.
            // The level passed is at least 1, while the record keeps the stored value: a stored 0
            // gives 0 in the record and 1 here.
            ability->PrepareSkillData(config, record, -1,
                                      std::max(1, data->GetTriggerSkillLevel()));
            return ability->GetSkill(stored);
        }
        auto* row = dynamic_cast<EnemyData*>(data);
        engine::Debug::LogError(engine::Format(
            "The skill trigger {0} stores the unknown skill {1}",
            row != nullptr && row->configData != nullptr ? row->configData->ID : 0, stored));
        return nullptr;
    }
    return ability->skills.empty() ? nullptr : ability->skills.front().obj;
}

void SkillTriggerAI::Think() {
    // isValid makes the trigger fire once: after arming, later turns leave here and plan nothing
    // new.
    if (!isValid || OwnDead()) {
        return;
    }
    if (skill == nullptr) {
        skill = FindSkill();
    }
    if (skill == nullptr) {
        auto* row = dynamic_cast<EnemyData*>(Data());
        engine::Debug::LogWarning(
            engine::Format("The skill trigger {0} has no skill to release",
                           row != nullptr && row->configData != nullptr ? row->configData->ID : 0));
        // Giving up for good keeps the warning from being logged again every turn.
        isValid = false;
        return;
    }
    const int lived = characterController ? characterController->TunrsAlive : 0;
    const SkillData* skillData = skill->data().get();
    const int channeling = skillData != nullptr ? skillData->configData->Channeling : 0;
    // With a Channeling of 2, the turns with 0 and 1 lived return here and the one with 2 arms the
    // trigger. Without a character controller the count stays 0, so only a skill with no
    // channelling can go off.
    if (lived < channeling) {
        return;
    }
    isValid = false;
    SetAttackTarget(&gameObject());
    plannedAction = [self = engine::Handle<SkillTriggerAI>(this)]() {
        SkillTriggerAI* me = self.Get();
        return me != nullptr ? me->Fire() : engine::Promise<void>::Resolved();
    };
}

engine::Promise<void> SkillTriggerAI::Fire() {
    PathNode* own = OwnNode();
    // The result of the skill is not waited for and its failure is swallowed, so the trigger dies
    // after the fixed delay whatever the skill does.
    if (skill != nullptr) {
        skill->Use(gameObject(), own, true).Catch([](const std::exception_ptr&) {});
    }
    engine::Handle<SkillTriggerAI> self(this);
    return promiseTimer.WaitFor(DeathDelaySeconds).Then([self]() {
        // The object may be destroyed during the wait, so the handle is looked up again before any
        // member is touched.
        SkillTriggerAI* me = self.Get();
        if (me == nullptr) {
            return engine::Promise<void>::Resolved();
        }
        if (engine::GameObject* shown = me->icon.Get()) {
            shown->SetActive(false);
        }
        auto* controller = me->GetComponent<MapObjectController>();
        return controller != nullptr ? controller->Dead(false) : engine::Promise<void>::Resolved();
    });
}

// --- TrapAI ------------------------------------------------------------------------------------

void TrapAI::Think() {
    // Whether the player stands in the zone is decided when the plan runs, not now, so movement
    // between the two phases counts.
    plannedAction = [self = engine::Handle<TrapAI>(this)]() {
        TrapAI* me = self.Get();
        return me != nullptr ? me->Engage() : engine::Promise<void>::Resolved();
    };
}

std::shared_ptr<EnemyData> TrapAI::trapObject() {
    // Only a success is cached. After a missing database or an unknown row the next call tries
    // again, and logs the unknown row again.
    if (trapObject_ != nullptr) {
        return trapObject_;
    }
    if (database == nullptr && abilityController) {
        database = abilityController->database;
    }
    if (database == nullptr) {
        return nullptr;
    }
    auto row =
        database->FindEnemyConfigData(EnemyWeight::EnemyDataType::Direct, config.trapObjectId, -1);
    if (row == nullptr) {
        engine::Debug::LogError(engine::Format("The trap on {0} drops the unknown enemy row {1}",
                                               config.index.Name(), config.trapObjectId));
        return nullptr;
    }
    trapObject_ = EnemyData::Create(*database, IShopPurchases::None(), row, nullptr);
    return trapObject_;
}

engine::Promise<void> TrapAI::Engage() {
    PathNode* own = OwnNode();
    RoguelikeMapController* map = mapController.Get();
    engine::Debug::Log(engine::Format("Engage {0}", own != nullptr ? own->Index().Name() : "-"));
    if (own == nullptr || map == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    std::vector<PathNode*> drops;
    bool trigger = false;
    // Nothing is placed during the walk, because the player may turn up on any tile of it and
    // without the player no object may drop.
    map->IterateNodesInRange(*own, ZoneRange(config.width, config.height), [&](PathNode& node) {
        if (node.GetTile() != nullptr) {
            drops.push_back(&node);
        }
        if (node.IsPlayer()) {
            trigger = true;
        }
    });
    if (!trigger) {
        return engine::Promise<void>::Resolved();
    }
    ListExtensions::Shuffle(drops);
    IDungeonPlacement* placement = FindPlacement(dungeonManager.Get());
    for (PathNode* node : drops) {
        // Each tile rolls on its own, so a turn can drop anything from no object to one on every
        // tile; the settling wait below follows in either case.
        if (!Utils::TakeChance(config.triggerRate, 100)) {
            continue;
        }
        std::shared_ptr<EnemyData> data = trapObject();
        if (data != nullptr && placement != nullptr) {
            placement->CreateNonOccupiedMapObject(data, node->Index());
        }
    }
    return promiseTimer.WaitFor(SettleSeconds);
}

// --- WarFogAI ----------------------------------------------------------------------------------

void WarFogAI::Think() {
    plannedAction = [self = engine::Handle<WarFogAI>(this)]() {
        WarFogAI* me = self.Get();
        return me != nullptr ? me->Engage() : engine::Promise<void>::Resolved();
    };
}

bool WarFogAI::ValidActionToTrigger() const {
    IDungeonPlacement* placement = FindPlacement(dungeonManager.Get());
    return placement != nullptr && placement->PlayerEndedTurnWithMove();
}

void WarFogAI::UpdateShape(engine::Vector3 v) {
    if (engine::ParticleSystem* system = fog.Get()) {
        system->shapeScale = v;
    }
}

engine::Promise<void> WarFogAI::Engage() {
    IDungeonPlacement* placement = FindPlacement(dungeonManager.Get());
    // The draw stands last, so no random number is used up when an earlier test already fails. A
    // draw of 15 still passes and 16 stops the ambush.
    if (triggered || placement == nullptr || !placement->PlayerEndedTurnWithMove() ||
        engine::Random::Range(0, 100) > EngageChance) {
        return engine::Promise<void>::Resolved();
    }
    PathNode* own = OwnNode();
    RoguelikeMapController* map = mapController.Get();
    engine::Debug::Log(engine::Format("Engage {0}", own != nullptr ? own->Index().Name() : "-"));
    if (own == nullptr || map == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    std::vector<PathNode*> free;
    bool playerInRange = false;
    map->IterateNodesInRange(*own, ZoneRange(config.width, config.height), [&](PathNode& node) {
        if (node.IsAvailableSpace()) {
            free.push_back(&node);
        } else if (node.IsPlayer()) {
            playerInRange = true;
        }
    });
    if (!playerInRange) {
        return engine::Promise<void>::Resolved();
    }
    // Set only once the player is found, so a turn without the player in range leaves the ambush
    // ready for a later one. It is set before the waits, so a second call can't place the enemies
    // twice.
    triggered = true;
    ListExtensions::Shuffle(free);
    // With 6 enemies and 4 free tiles the first 4 records are placed, and the last 2 are never
    // tried again because triggered is already set.
    const std::size_t placed = std::min(free.size(), config.dynamicData.size());
    if (placed < config.dynamicData.size()) {
        engine::Debug::LogWarning(engine::Format(
            "The war fog on {0} has room for {1} of its {2} enemies; the rest stay hidden",
            own->Index().Name(), placed, config.dynamicData.size()));
    }
    std::vector<engine::Promise<void>> arrivals;
    engine::Handle<engine::GameObject> manager = dungeonManager;
    for (std::size_t i = 0; i < placed; ++i) {
        // The record is a copy, so the new Index doesn't alter the config, and the callback shares
        // ownership of it to keep it alive through the delay.
        auto record = std::make_shared<CharacterDynamicData>(config.dynamicData[i]);
        record->Index = free[i]->Index();
        placement->CreateEffect("FX/SummonMonster", record->Index);
        arrivals.push_back(promiseTimer.WaitFor(PlaceDelaySeconds).Then([manager, record]() {
            if (IDungeonPlacement* p = FindPlacement(manager.Get())) {
                p->CreateEnemy(record);
            }
        }));
    }
    // The delays run side by side, so the turn waits for about one delay and not for one per
    // enemy.
    return engine::Promise<void>::All(arrivals);
}

// --- TownPortalAI ------------------------------------------------------------------------------

void TownPortalPhase1ParticalController::Awake() {
    // A particle system already assigned wins, then one found among the children, and a new one is
    // added last, so SetTurns has something to drive.
    if (!particles) {
        particles = GetComponentInChildren<engine::ParticleSystem>(true);
    }
    if (!particles) {
        // A charging effect drawn without particles of its own gets some to charge.
        particles = &gameObject().AddComponent<engine::ParticleSystem>();
    }
}

void TownPortalPhase1ParticalController::SetTurns(int turn) {
    if (engine::ParticleSystem* system = particles.Get()) {
        // Turn 3 gives a rate of 30; the clamp holds turn 10 and above at 100 and negative turns
        // at 0.
        system->emissionRate = static_cast<float>(std::clamp(turn, 0, 10) * 10);
    }
}

void TownPortalAI::Start() {
    EnemyAI::Start();
    engine::GameObject& effect = Utils::Instantiate("FX/TownPortalPhase1", &transform());
    phase1Object = &effect;
    auto* controller = effect.GetComponent<TownPortalPhase1ParticalController>();
    phase1Controller = controller != nullptr
                           ? controller
                           : &effect.AddComponent<TownPortalPhase1ParticalController>();
}

void TownPortalAI::Think() {
    Turns += 1;
    // The first nine calls raise the emission rate from 10 to 90 and the tenth opens the portal.
    // Turns goes on counting after that, so the phase 2 handle is what stops a second opening.
    if (Turns < ChargeTurns) {
        if (TownPortalPhase1ParticalController* controller = phase1Controller.Get()) {
            controller->SetTurns(Turns);
        }
        return;
    }
    if (phase2Object) {
        return;
    }
    if (engine::GameObject* charging = phase1Object.Get()) {
        for (auto* system : charging->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            system->Stop(false);
        }
        // The delayed destroy leaves time for particles already in the air to fade, while the
        // handles are cleared at once so that nothing drives the old effect.
        engine::Engine::Current().Destroy(*charging, ChargeFadeSeconds);
    }
    phase1Object = nullptr;
    phase1Controller = nullptr;
    phase2Object = &Utils::Instantiate("FX/TownPortalPhase2", &transform());
    if (IDungeonPlacement* placement = FindPlacement(dungeonManager.Get())) {
        placement->SetTownObject(&gameObject());
    }
}

} // namespace vm
