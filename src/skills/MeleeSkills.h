#pragma once

#include "skills/AttackSkills.h"

#include <optional>

namespace vm {

class PathNode;

// One of the eight neighbour lookups of a node; none beyond the grid's edge.
using NodeStep = PathNode* (PathNode::*)() const;

// The direction from a caster toward its target by the signs of the two offsets (a knock-back
// follows the line it came along); none when both stand on the same node. The offsets are
// caster minus target.
std::optional<NodeStep> SignDirection(int dx, int dy);
// The same by the longer axis, diagonals only when both are equal (a dash, a sweep).
NodeStep DominantAxisDirection(int dx, int dy);

// A blow that throws its target one node further along the line, when there is room.
class PushBack : public NormalAttack {
public:
    static constexpr float KnockSpeed = 6.0f;
    static constexpr float KnockSeconds = 0.3f;

    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    void Hit() override;

private:
    PathNode* FindValidPathNode(PathNode& source, NodeStep step) const;
};

// Four swings in a row, each landing once.
class ContinuousSmash : public NormalAttack {
public:
    static constexpr float BetweenSwingsSeconds = 0.5f;
    static constexpr int Swings = 4;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;

private:
    void PlayHit(engine::GameObject& target) override;
};

// Four quick stabs at double animation speed.
class ContinuousStab : public NormalAttack {
public:
    static constexpr float BetweenStabsSeconds = 0.2f;
    static constexpr int Stabs = 4;
    static constexpr int StabAttack = 11;
    static constexpr float StabSpeed = 2.0f;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    void PlayHit(engine::GameObject& target) override;
};

// A charge of up to three nodes that shoves movable blockers aside, hitting them, and carries
// its blow in an effect in front of the caster.
class Dash : public BasicSkill {
public:
    static constexpr int Steps = 3;
    static constexpr float MoveSpeed = 6.0f;
    static constexpr float MoveSeconds = 0.3f;
    static constexpr float EffectSeconds = 2.0f;
    static constexpr const char* EffectTag = "Skill-Shake";

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    SkillResult Apply(engine::GameObject& target) override;

private:
    PathNode* FindValidPathNode(PathNode& from, int steps, NodeStep step);
};

// Two cuts, one per hand, that drink some of the damage back.
class DualHit : public NormalAttack {
public:
    static constexpr int FirstCut = 13;
    static constexpr int SecondCut = 14;
    static constexpr float BetweenCutsSeconds = 0.5f;

    int PhyLifeStealPct() const override;
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;

private:
    void PlayHit(engine::GameObject& target) override;
};

// A wide swing over the three nodes facing the target: whoever stands there is hit.
class SweepAway : public NormalAttack {
public:
    static constexpr int SweepAttack = 14;

    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& target) override;
    void Hit() override;
    SkillResult Apply(engine::GameObject& target) override;

private:
    void PlayHit(engine::GameObject& target) override;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A blow doubled at full health, paid for with all of the caster's health but one.
class OneBlow : public NormalAttack {
public:
    static constexpr float WindUpSeconds = 1.7f;

    engine::Promise<void> Cast() override;

protected:
    SkillResult CalculatePhyDmg(engine::GameObject& obj) override;
};

} // namespace vm
