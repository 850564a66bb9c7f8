#pragma once

#include "engine/Math.h"
#include "skills/BasicSkill.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace vm {

// The bow's shot: the attack pose, and on each "Shoot" event an arrow that flies on the
// physics to the target and carries the skill to what it touches.
class BowAttack : public BasicSkill {
public:
    static constexpr float LeadInSeconds = 0.01f;
    static constexpr float DrawSeconds = 0.1f;
    static constexpr float HitEffectSeconds = 1.11f;
    static constexpr float ArrowImpulse = 15.0f;

    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    void Shoot() override;
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& target) override;
    // The resource path of the arrow.
    virtual std::string Arrow() const { return "Arrow/NormalArrow"; }

protected:
    // Where the hit effect sits, from the target's feet.
    virtual engine::Vector3 HitEffectOffset() const { return {0, 1, 0}; }
    // The aim point and the hand the arrow leaves: none without a user.
    bool AimAndHand(engine::Vector3& aim, engine::Vector3& hand) const;
    void FireArrow(engine::Vector3 from, engine::Vector3 to);
    // Only the framework's part of the cast, for classes that write their own cast script.
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
    engine::Promise<void> DrawAndRelease();
};

class ParalysisBow : public BowAttack {
public:
    std::string Arrow() const override { return "Arrow/ParalysisArrow"; }

protected:
    engine::Vector3 HitEffectOffset() const override { return {0, 0.5f, 0}; }
};

class PoisonBow : public BowAttack {
public:
    std::string Arrow() const override { return "Arrow/PoisonArrow"; }
};

class SleepBow : public BowAttack {
public:
    std::string Arrow() const override { return "Arrow/SleepArrow"; }

protected:
    engine::Vector3 HitEffectOffset() const override { return {0, 0.5f, 0}; }
};

// Two identical arrows at the same event; each can hit.
class DualShoot : public BowAttack {
public:
    void Shoot() override;
};

// No arrow: the kiss lands on the target straight away, and on a target that holds five
// stacks of its mark it leaves it at 0 HP a moment later.
class Kiss : public BowAttack {
public:
    static constexpr const char* DeathMark = "Skills/Effects/DeathDebuff";
    static constexpr int MarkStacks = 5;
    static constexpr float MarkSeconds = 1.5f;

    engine::Promise<void> Cast() override;
    void Shoot() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    SkillResult Apply(engine::GameObject& target) override;
    std::string Arrow() const override { return "Arrow/Kiss_b"; }

protected:
    engine::Vector3 HitEffectOffset() const override { return {0, 0.5f, 0}; }
};

// Nine arrows dropped from above the target on the 3 x 3 block around it.
class RainingArrows : public BasicSkill {
public:
    static constexpr float DropHeight = 5.0f;
    static constexpr float ArrowImpulse = 10.0f;
    static constexpr float PoseHoldSeconds = 1.0f;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    SkillResult Apply(engine::GameObject& target) override;
    engine::Promise<void> FireArrows();
    engine::Promise<void> GenerateArrow(engine::Vector3 toPos);
};

} // namespace vm
