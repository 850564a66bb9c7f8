#pragma once

#include "engine/Object.h"
#include "skills/AttackSkills.h"
#include "skills/BasicSkill.h"

namespace vm {

class RoguelikeAnimationController;
class RoguelikeMapController;

// The telegraphed leap: a marker on the target during the channel, then a magical blow to every
// player-tagged character within Factor2 tiles of the aimed character, and the boss lands beside
// it. Factor2 is both that radius and the damage factor.
class JumpStrike : public BasicSkill {
public:
    static constexpr const char* MarkerPath = "FX/TileTarget";
    static constexpr float RiseStep = 0.02f;
    static constexpr int RiseSteps = 10;
    static constexpr float StrikeDelaySeconds = 0.1f;
    static constexpr float MarkerLingerSeconds = 1.0f;

    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    void Shoot() override;
    engine::Promise<void> Channeling() override;
    engine::Promise<void> Cast() override;
    engine::Promise<void> ChannelingAnimation() override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculateMagDmg(obj); }
    void PlayHit(engine::GameObject& object);

    engine::Handle<RoguelikeAnimationController> animationController;
    engine::Handle<engine::GameObject> targetEffect;
    engine::Handle<RoguelikeMapController> mapController;
    float initialHeight = 0;

private:
    void Strike();
};

// The ground blow: the player's group within Range of the boss takes it on the clip's "Hit".
class Earthquake : public NormalAttack {
public:
    static constexpr float ShakeSeconds = 1.4f;

    void Hit() override;
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
};

// The boss eats the summons within Range and heals by the HP they had.
class Gluttony : public BasicSkill {
public:
    static constexpr float ChewSeconds = 1.0f;
    static constexpr float DigestSeconds = 0.52f;
    static constexpr float SinkDepth = 2.0f;

    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
};

// Burns Factor1 per cent of the MP of everyone within Range, the boss included.
class DrainMana : public BasicSkill {
public:
    static constexpr float DrainSeconds = 1.09f;

    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& /*obj*/) override { return SkillResult(); }
};

// The skill's active statuses on every player-tagged character within Range.
class Fear : public BasicSkill {
public:
    static constexpr float SettleSeconds = 0.01f;

    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& /*obj*/) override { return SkillResult(); }
};

} // namespace vm
