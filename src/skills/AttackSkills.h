#pragma once

#include "engine/Math.h"
#include "skills/BasicSkill.h"

namespace vm {

// The plain melee swing, and the base of every skill that swings the weapon: the attack clip,
// the wait for its "Hit", physical damage to what stands on the tile, the hit effect.
class NormalAttack : public BasicSkill {
public:
    // The swing starts this long after the cast, in two steps of the skill's own timer.
    static constexpr float LeadInSeconds = 0.01f;
    static constexpr float SwingDelaySeconds = 0.1f;
    // A second weapon shows its hit this much later.
    static constexpr float SecondHandSeconds = 0.2f;
    static constexpr float HitEffectSeconds = 1.11f;

    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& target) override;
    virtual void PlayHit(engine::GameObject& target);
    // Where the hit effect sits, from the target's feet.
    virtual engine::Vector3 HitEffectOffset() const { return {0, 1, 0}; }

protected:
    // Only the framework's part of the cast, for classes that write their own cast script.
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
};

class HeavyAttack : public NormalAttack {
public:
    engine::Vector3 HitEffectOffset() const override { return {0, 0, 0}; }
};

class IncreaseHitAttack : public NormalAttack {
public:
    int ExtraHitPct() const override { return data()->Factor3(); }
};

class PhyLifeStealPctAttack : public NormalAttack {
public:
    int PhyLifeStealPct() const override { return data()->Factor3(); }
};

// An attack the AI does not aim at a target that already carries the status it would surely
// give.
class CheckStatusNotExistAttack : public NormalAttack {
public:
    bool ValidForTarget(engine::GameObject& object) const override;
};

// Behaves as the plain swing; what sets it apart lies in its row.
class CriticalStrike : public NormalAttack {};

// The reach for something on the tile (a treasure box, a sleeping chest): no damage, the
// tile's interaction instead.
class InteractAction : public BasicSkill {
public:
    engine::Promise<void> Cast() override;
    void Hit() override;
    SkillResult Apply(engine::GameObject& target) override;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vm
