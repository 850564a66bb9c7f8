/*
 * Carries out the weapon skills and the interaction skill. Cast makes the use ready through the
 * base class, waits a moment, starts the animation and then waits for done, which a later Hit
 * brings about. Attacks keep the base class's Hit and supply the damage in Apply and the visuals
 * in HitEffect; InteractAction replaces Hit and runs the object's interaction instead.
 */
#include "skills/AttackSkills.h"

#include "actors/CombatSeams.h"
#include "dungeon/RoguelikeInteractableController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "skills/EffectSpawn.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillClasses.h"

namespace vm {

namespace {

// Accepts null, since source() is null once the user is gone.
ICharacterAnimation* LooksOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<ICharacterAnimation>() : nullptr;
}

} // namespace

engine::Promise<void> NormalAttack::Cast() {
    // Has to come first: it sets the ready flag, without which Hit returns at once and the use
    // would be left to the 10 s watchdog.
    BasicSkill::Cast();
    auto chain = promiseTimer()
                     .WaitFor(LeadInSeconds)
                     .Then([this]() { return promiseTimer().WaitFor(SwingDelaySeconds); })
                     .Then([this]() {
                         if (ICharacterAnimation* looks = LooksOf(source())) {
                             looks->Attack();
                         }
                         return WaitUntilDone();
                     });
    return CatchCastFailure(chain);
}

SkillResult NormalAttack::Apply(engine::GameObject& target) {
    return CalculatePhyDmg(target);
}

engine::Promise<void> NormalAttack::HitEffect(engine::GameObject& target) {
    PlayHit(target);
    PlayStatusAttackEffectHit(target);
    ICharacterAnimation* looks = LooksOf(source());
    if (looks != nullptr && looks->IsDualWeapon()) {
        // The target may be destroyed within the 0.2 s, so the delayed hit holds a handle and
        // checks it again. The returned 1.11 s wait runs separately and outlasts it.
        engine::Handle<engine::GameObject> aim = &target;
        promiseTimer().WaitFor(SecondHandSeconds).Then([this, aim]() {
            if (engine::GameObject* still = aim.Get()) {
                PlayHit(*still);
            }
        });
    }
    return promiseTimer().WaitFor(HitEffectSeconds);
}

void NormalAttack::PlayHit(engine::GameObject& target) {
    const std::string& path = data()->configData->HitAnimation;
    if (path.empty()) {
        return;
    }
    SpawnEffect(path, target, HitEffectOffset());
}

bool CheckStatusNotExistAttack::ValidForTarget(engine::GameObject& object) const {
    auto* held = object.GetComponent<RoguelikeStatusController>();
    if (held == nullptr) {
        return true;
    }
    for (const SkillStatus& entry : GetActiveStatuses()) {
        // Only a certain status counts: held with a chance of 100 it rules the target out, held
        // with 60 it does not. One such status is enough, even if others are still missing.
        if (entry.ChanceAtLevel() == 100 && held->ContainStatus(entry.configData->ID)) {
            return false;
        }
    }
    return true;
}

engine::Promise<void> InteractAction::Cast() {
    BasicSkill::Cast();
    auto chain =
        promiseTimer()
            .WaitFor(NormalAttack::LeadInSeconds)
            .Then([this]() { return promiseTimer().WaitFor(NormalAttack::SwingDelaySeconds); })
            .Then([this]() {
                if (ICharacterAnimation* looks = LooksOf(source())) {
                    looks->Interact();
                }
                return WaitUntilDone();
            });
    return CatchCastFailure(chain);
}

void InteractAction::Hit() {
    if (!readyToAction()) {
        return;
    }
    engine::GameObject* aim = target();
    auto* interactable =
        aim != nullptr ? aim->GetComponent<RoguelikeInteractableController>() : nullptr;
    engine::GameObject* user = source();
    // Nothing to interact with, so done is set here and WaitUntilDone need not run into the
    // watchdog.
    if (interactable == nullptr || user == nullptr) {
        SetDone(true);
        return;
    }
    // Done once the object has had its say, however that ended.
    auto alive = std::weak_ptr<bool>(alive_);
    auto finish = [this, alive]() {
        if (!alive.expired()) {
            SetDone(true);
        }
    };
    interactable->Interact(*user).Then(finish, [finish](const std::exception_ptr& error) {
        engine::Debug::LogWarning("An interaction ended in failure: " +
                                  engine::ExceptionMessage(error));
        finish();
    });
}

SkillResult InteractAction::Apply(engine::GameObject& /*target*/) {
    return SkillResult();
}

void RegisterAttackSkills(ClassRegistry<ISkill>& registry) {
    // The key is a separate string, so renaming a class does not change it.
    registry.Register<NormalAttack>("NormalAttack");
    registry.Register<HeavyAttack>("HeavyAttack");
    registry.Register<IncreaseHitAttack>("IncreaseHitAttack");
    registry.Register<PhyLifeStealPctAttack>("PhyLifeStealPctAttack");
    registry.Register<CheckStatusNotExistAttack>("CheckStatusNotExistAttack");
    registry.Register<CriticalStrike>("CriticalStrike");
    registry.Register<InteractAction>("InteractAction");
}

} // namespace vm
