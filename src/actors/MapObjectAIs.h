#pragma once

#include "actors/EnemyAI.h"
#include "dungeon/DungeonMapData.h"
#include "engine/Math.h"

#include <memory>

namespace engine {
class ParticleSystem;
}

namespace vm {

class DataManager;
class EnemyData;
class IDungeonPlacement;

// Burns whatever attackable object stands in it, of either side.
class FireWallAI : public EnemyAI {
public:
    void Think() override;
};

// Releases its skill on its own tile once it has lived the skill's channelling turns, then
// dies.
class SkillTriggerAI : public EnemyAI {
public:
    static constexpr float DeathDelaySeconds = 0.5f;

    std::shared_ptr<ISkill> skill;
    bool isValid = true;
    // Hidden once the trigger has fired.
    engine::Handle<engine::GameObject> icon;

    void Start() override;
    // The released skill keeps its own timers running, as under any user.
    void Update() override;
    void Think() override;

private:
    // The skill the trigger stored, else the first of its row; none for an empty list.
    std::shared_ptr<ISkill> FindSkill();
    engine::Promise<void> Fire();
};

// A room's falling-object zone: while the player stands in it, objects drop on its tiles.
class TrapAI : public EnemyAI {
public:
    static constexpr float SettleSeconds = 1.0f;

    Korvo::TrapConfig config;
    // Where the falling object's row is read; set with the config (else the AI's own).
    const DataManager* database = nullptr;

    void Think() override;
    engine::Promise<void> Engage();
    // The data of the falling object, made on first use; every drop shares it.
    std::shared_ptr<EnemyData> trapObject();

private:
    std::shared_ptr<EnemyData> trapObject_;
};

// A room's ambush: hidden enemies that appear around the player once, after a step into it.
class WarFogAI : public EnemyAI {
public:
    static constexpr int EngageChance = 15;
    static constexpr float PlaceDelaySeconds = 0.5f;

    engine::Handle<engine::ParticleSystem> fog;
    Korvo::FogConfig config;
    bool triggered = false;

    void Think() override;
    engine::Promise<void> Engage();
    void UpdateShape(engine::Vector3 v);
    bool ValidActionToTrigger() const;
};

// The charging portal's particles: more of them with every turn charged.
class TownPortalPhase1ParticalController : public engine::Component {
public:
    engine::Handle<engine::ParticleSystem> particles;

    void Awake() override;
    void SetTurns(int turn);
};

// Charges for ten turns, then opens the way back to town.
class TownPortalAI : public EnemyAI {
public:
    static constexpr int ChargeTurns = 10;
    static constexpr float ChargeFadeSeconds = 3.0f;

    int Turns = 0;
    engine::Handle<engine::GameObject> phase1Object;
    engine::Handle<TownPortalPhase1ParticalController> phase1Controller;
    engine::Handle<engine::GameObject> phase2Object;

    void Start() override;
    void Think() override;
};

// The battle-scene controller's placing, when the scene has one.
IDungeonPlacement* FindPlacement(const engine::GameObject* dungeonManager);

} // namespace vm
