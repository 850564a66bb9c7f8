#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "skills/BasicSkill.h"

#include <string>

namespace engine {
class GameObject;
}

namespace vm {

class RoguelikeAnimationController;

// The steps the spell and bow casts share.
namespace CastSteps {

// The caster's animation component, none when it has none (the pose is then skipped).
RoguelikeAnimationController* AnimationOf(engine::GameObject* who);
// A casting pose (side 0 ends the held one); resolves at once without an animation component.
engine::Promise<void> Pose(const engine::Handle<RoguelikeAnimationController>& animation, int side,
                           const std::string& type, int number);
// The skill applied by its user to the skill target, awaited; nothing when the target has no
// response component.
engine::Promise<void> ApplyToTarget(BasicSkill& skill);
// The row's hit effect from the pool under the object at its position plus `offset`, when
// the row names one; resolves after the effect's time.
engine::Promise<void> PooledHitEffect(BasicSkill& skill, engine::GameObject& object,
                                      engine::Vector3 offset, float seconds);

} // namespace CastSteps

// The spells: cast with the casting poses instead of a swing. Self and ally spells apply the
// skill straight to their target; the projectile and area spells reach it through an effect
// whose carrier hands the skill to what it touches.
class Heal : public BasicSkill {
public:
    static constexpr float LeadInSeconds = 0.01f;
    static constexpr float PoseSeconds = 0.1f;
    static constexpr float HitEffectSeconds = 1.11f;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override;
};

class Cure : public Heal {
public:
    SkillResult Apply(engine::GameObject& obj) override;
};

class SuperHeal : public BasicSkill {
public:
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override;
};

// Gives only its row's statuses.
class GeneralBuff : public BasicSkill {
public:
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override;
};

// An on/off shield: a use while the shield is up takes it down at once, without a pose.
class MPShield : public BasicSkill {
public:
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override;
};

class FireBall : public BasicSkill {
public:
    static constexpr float PoseSeconds = 0.3f;

    int attackSide = 1;
    engine::Handle<RoguelikeAnimationController> animationController;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    void Shoot() override;
    SkillResult Apply(engine::GameObject& obj) override;
};

class ElectroShoot : public BasicSkill {
public:
    // The bolt is gone this long after it is made.
    static constexpr float BoltSeconds = 0.7f;

    int attackSide = 2;
    engine::Handle<RoguelikeAnimationController> animationController;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    void Shoot() override;
    SkillResult Apply(engine::GameObject& obj) override;
};

class Thunder : public BasicSkill {
public:
    static constexpr float StrikeDelaySeconds = 0.3f;
    static constexpr float StrikeSeconds = 4.0f;
    static constexpr float PoseEndSeconds = 1.0f;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override;
};

// A channelled comet rain: the channel effect and the target marker stand from the channel's
// start until just after the shot.
class SummonComet : public BasicSkill {
public:
    static constexpr const char* TargetMarker = "FX/TileTarget";
    static constexpr float AfterCastSeconds = 2.0f;
    static constexpr float ShotDelaySeconds = 0.1f;
    static constexpr float MarkerAfterShotSeconds = 1.0f;

    engine::Handle<RoguelikeAnimationController> animationController;
    engine::Handle<engine::GameObject> channelingEffect;
    engine::Handle<engine::GameObject> targetEffect;

    engine::Promise<void> Channeling() override;
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    void Shoot() override;
    engine::Promise<void> ChannelingAnimation() override;
    SkillResult Apply(engine::GameObject& obj) override;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A rock dropped on the target tile from a few units up.
class SummonStore : public BasicSkill {
public:
    static constexpr const char* Rock = "Skills/Effects/TrapRockShard";

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    void Shoot() override;
    void Hit() override {}
    SkillResult Apply(engine::GameObject& obj) override;
};

} // namespace vm
