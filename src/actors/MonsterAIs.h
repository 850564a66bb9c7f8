#pragma once

#include "actors/EnemyAI.h"

#include <memory>

namespace vm {

// The monsters' AIs: one behaviour under the names their templates carry.
class FighterAI : public EnemyAI {};
class ArcherAI : public EnemyAI {};
class MageAI : public EnemyAI {};
class TankAI : public EnemyAI {};
class SpiderAI : public EnemyAI {};

// A boss keeps its stronger skills for when it is hurt and never wanders.
class BossAI : public EnemyAI {
public:
    // Only the skills whose condition is at least the HP percentage.
    std::shared_ptr<ISkill> PickSkill() override;
    engine::Promise<void> RamdomWalk() override;

protected:
    // The HP percentage is at most `condition`, counted exactly (30 of 100 HP is 30 %).
    bool HPAtMost(int condition) const;
};

class SlayerAI : public BossAI {
public:
    // A weighted choice among the skills not cooling down whose condition is at least the HP
    // percentage, with no range, MP or target test. Nothing calls it.
    std::shared_ptr<ISkill> PickBossSkill();
};
class SpiderBossAI : public BossAI {};
class TrollBossAI : public BossAI {};

// Peaceful until hit AttackCount times; it never looks for targets by sight.
class PassiveMonsterAI : public EnemyAI {
public:
    int hitCount = 0;
    int AttackCount = 5;

    void Think() override;
    void GetHit(const ISkill& skill, engine::GameObject* source) override;
};

// A treasure box that wakes as a monster when it is hit (or opened).
class ChestMonsterAI : public EnemyAI {
public:
    // Its bars stay hidden while it sleeps.
    void Start() override;
    void Think() override;
    void GetHit(const ISkill& skill, engine::GameObject* source) override;
};

} // namespace vm
