#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "skills/AttackSkills.h"
#include "skills/BasicSkill.h"

#include <functional>
#include <string>

namespace engine {
class Templates;
}

namespace vm {

class PathNode;
class RoguelikeAnimationController;

// The boss moves of the animation component. A character without the full component (a test's
// double, a template without boss states) still gets its trigger and the move's time.
enum class BossMove { Attack, Skill, Skill2, Skill3, Skill4, Skill5P2, Skill5P3 };
engine::Promise<void> PlayBossMove(BasicSkill& skill, BossMove move);

// A pooled effect under `parent`, placed at a world position; decoration, so a missing template
// is logged and the skill goes on.
engine::GameObject* SpawnEffectAt(const std::string& path, engine::GameObject& parent,
                                  engine::Vector3 position);

// The tile a character stands on, as its movement keeps it.
PathNode* CurrentNodeOf(engine::GameObject& character);
// The user of the skill's current use; a use without one is a fault of its cast.
engine::GameObject& SkillUser(const BasicSkill& skill);

// The strike hit effect (`playHit` on the object), again 0.2 s later for a boss with two
// weapons, and the wait that lets it play.
engine::Promise<void> StrikeHitEffect(BasicSkill& skill, engine::GameObject& object,
                                      const std::function<void(engine::GameObject&)>& playHit);
// The hit effect of the boss strikes: HitAnimation a unit above the object's feet.
void StrikeHit(const BasicSkill& skill, engine::GameObject& object);

// The boss melee swing: the boss attack clip, the wait for its "Hit", physical damage.
class BossAttack : public BasicSkill {
public:
    // The swing keeps the plain attack's rhythm.
    static constexpr float LeadInSeconds = NormalAttack::LeadInSeconds;
    static constexpr float SwingDelaySeconds = NormalAttack::SwingDelaySeconds;
    static constexpr float SecondHandSeconds = NormalAttack::SecondHandSeconds;
    static constexpr float HitEffectSeconds = NormalAttack::HitEffectSeconds;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
    // The strike's hit: the hit effect a unit above the object's feet. Every boss strike needs
    // its HitAnimation.
    void PlayHit(engine::GameObject& object);
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
};

// The knight's swing: it ends on its own timing with a flash at the boss, whether its hit has
// come or not.
class BossAttackKnight : public BasicSkill {
public:
    static constexpr float SwingSeconds = 0.17f;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
    void PlayHit(engine::GameObject& object);
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
};

// The swing and, beside it, a chain of effects that closes in on the target.
class ChainThump : public BossAttack {
public:
    static constexpr float JumpSeconds = 0.53f;
    static constexpr float LinkSeconds = 0.5f;
    static constexpr float HitEffectSeconds = 0.2f;
    static constexpr const char* FinalEffect = "Skills/Effects/ChainThumpFinal";

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    void PlayHit(engine::GameObject& object);
};

// A wave launched from the boss's effect point that runs level along the ground to the target's
// tile and strikes whoever it touches.
class CassockCut : public BasicSkill {
public:
    static constexpr float HitEffectSeconds = NormalAttack::HitEffectSeconds;

    engine::Promise<void> Cast() override;
    void Shoot() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
};

// A roar that ends on its own timing.
class RageRoar : public BasicSkill {
public:
    static constexpr float RoarSeconds = 0.5f;

    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
};

// The boss attack swing with the leap clip.
class DeathTouch : public BasicSkill {
public:
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
    void PlayHit(engine::GameObject& object);
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
};

// Silk thrown from the left hand: the skill lands on the clip's "Shoot".
class SilkWrap : public BasicSkill {
public:
    static constexpr float ThrowDelaySeconds = 0.1f;
    static constexpr float SilkSeconds = 0.55f;

    engine::Promise<void> Cast() override;
    void Shoot() override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }

    engine::Handle<RoguelikeAnimationController> animationController;
};

// The boss springs at the target's side and cuts.
class ExecutionSlash : public BasicSkill {
public:
    static constexpr float RunSpeed = 6.0f;
    static constexpr float RunSeconds = 0.3f;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
    void PlayHit(engine::GameObject& object);
};

// A blow struck while falling back. The boss holds its tile: the step count in Factor2 only
// measures the way back, which nothing walks.
class Retreat : public BasicSkill {
public:
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override { return CalculatePhyDmg(obj); }
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
    // `func` taken Factor2 times from `sourceNode`; the tile given back is `sourceNode`.
    PathNode* CountStep(PathNode* sourceNode, const std::function<PathNode*(PathNode*)>& func);
};

// The launched wave: it moves along its heading on its own and hands its carried skill to each
// character whose tile it crosses, then fades.
class SkillWave : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Skills/Effects/CassockWave";
    // Tiles per second, and how far it runs before it fades.
    float speed = 6.0f;
    float reach = 6.0f;

    void Update() override;

private:
    float travelled_ = 0;
};

// The templates of the boss skills that carry behaviour (the launched wave).
void RegisterBossSkillTemplates(engine::Templates& templates);

} // namespace vm
