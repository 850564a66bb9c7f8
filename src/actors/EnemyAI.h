#pragma once

#include "actors/CombatSeams.h"
#include "dungeon/MapSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"
#include "foundation/WeightedRandomizer.h"

#include <functional>
#include <memory>

namespace engine {
class GameObject;
}

namespace vm {

class ICharacter;
class ISkill;
class MapObject;
class PathNode;
class RoguelikeAbilityController;
class RoguelikeAnimationController;
class RoguelikeAttackController;
class RoguelikeCharacterController;
class RoguelikeMapController;
class RoguelikeMovementController;
class RoguelikeStatusController;

// The turn planning of everything that acts and is not the player: monsters, bosses, the
// player's summons and the acting map objects. Think stores one act in the start phase of its
// group; TakeAction runs it in the action phase. A summon fights for the player and follows it
// when there is nothing to fight.
class EnemyAI : public engine::Component, public IEnemyAI, public IHitListener {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    EnemyAI() { UpdateOnlyAdvances<EnemyAI>(promiseTimer); }
    using Plan = std::function<engine::Promise<void>()>;

    // A step of an NPC walks at this speed; its duration follows from the distance.
    static constexpr float StepAnimationSpeed = 6.0f;
    // The wind-up before a planned skill goes off.
    static constexpr float SkillDelaySeconds = 0.3f;
    // A wandering NPC steps this often in 100 rolls (at most the value of a draw in [0, 100)).
    static constexpr int RandomWalkChance = 70;

    // The alert mark when a target is first acquired; a template may switch it off.
    bool showAlert = true;
    // Once a target is held, attack or chase it without looking again.
    bool KeepTrace = false;
    Plan plannedAction;
    engine::PromiseTimer promiseTimer;

    engine::Handle<RoguelikeStatusController> statusController;
    engine::Handle<RoguelikeCharacterController> characterController;
    engine::Handle<RoguelikeMovementController> movementController;
    engine::Handle<RoguelikeAnimationController> animationController;
    engine::Handle<RoguelikeAttackController> attackController;
    engine::Handle<RoguelikeAbilityController> abilityController;
    engine::Handle<MapObject> mapObject;
    engine::Handle<RoguelikeMapController> mapController;
    engine::Handle<engine::GameObject> dungeonManager;
    engine::Handle<engine::GameObject> UIController;

    // Finds the siblings and the scene objects "RoguelikeMap", "DungeonManager" and "GUI".
    void Awake() override;
    // The start hook; subclasses that override it call it first.
    void Start() override {}
    // The AI's waits stretch under slow motion.
    void Update() override;

    virtual std::shared_ptr<ISkill> PickSkill();
    virtual engine::Promise<void> StartTurn();
    virtual engine::Promise<void> EndTurn();
    void Think() override;
    virtual engine::Promise<void> TakeReset();
    virtual engine::Promise<void> RamdomWalk();
    virtual engine::Promise<void> Trace();
    void GetHit(const ISkill& skill, engine::GameObject* source) override;

    // Runs the plan; a failed act is logged and still counts as done.
    engine::Promise<void> TakeAction() override;
    engine::Promise<void> UseSkill(const std::shared_ptr<ISkill>& skill);

    // The tile of the opponent to turn on within `range`, farthest first (see the source).
    PathNode* SearchInRangeEnemy(int range, bool rayHit);
    // Something opposing stands within the alert range (the target does not change).
    bool IsAlert();
    // Something opposing is in sight within the vision range; it becomes the target.
    bool IsVisible();
    bool IsValidTarget(engine::GameObject* source) const;
    bool HasValidTarget() const;
    // The line of sight to a character on the grid: HitBetween from this AI's body to its body.
    bool InSight(const engine::GameObject& occupant) const;

    engine::GameObject* attackTarget() const { return attackTarget_.Get(); }
    void SetAttackTarget(engine::GameObject* value);
    RoguelikeCharacterController* targetCharacterController() const {
        return targetCharacterController_.Get();
    }

    bool IsSummonAI() const;
    bool IsSkipAttack() const;
    bool IsSkipMove() const;
    bool HasAttackTarget() const;
    bool CanHeal() const { return false; }
    bool IsDying() const { return false; }

protected:
    using SkillTest = std::function<bool(const RandomWeight<std::shared_ptr<ISkill>>&)>;
    // A weighted draw among the skills in range of the target, usable now, passing `extraTest`
    // (after range and usability) and valid for the target; none without one.
    std::shared_ptr<ISkill> PickSkillWhere(const SkillTest& extraTest);

    ICharacter* Data() const;
    PathNode* OwnNode() const;
    bool OwnDead() const;
    // Binds an operation of this AI (virtual: the actual class's) as the plan; a destroyed AI's
    // plan does nothing.
    Plan Bind(engine::Promise<void> (EnemyAI::*operation)());
    Plan UseSkillPlan(const std::shared_ptr<ISkill>& skill);
    // The skill PickSkill gives, unless attacks are barred this turn; else a step toward the
    // target.
    void PlanAttackOrTrace();
    // Whether the source opposes this AI's own side.
    bool Opposes(engine::GameObject& source) const;
    bool Opposes(const MapObject& other) const;

private:
    engine::Handle<engine::GameObject> attackTarget_;
    engine::Handle<RoguelikeCharacterController> targetCharacterController_;
};

namespace SceneObjectExtensions {

// The line of sight: a ray from `from` toward `to`, one unit longer than the distance between
// them, whose first collider lies on `refObj` itself.
bool HitBetween(const engine::GameObject& from, const engine::GameObject& to,
                const engine::GameObject& refObj);

} // namespace SceneObjectExtensions

} // namespace vm
