#include "data/CharacterDynamicData.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using combat_test::CombatScene;
using combat_test::CountingStatus;
using Phase = vm::StatusConfigData::TurnPhase;

class StatusHost : public CombatScene {
protected:
    StatusHost() {
        Build({"...."});
        rat = &PutEnemy(1, 0, 10100);
    }
    vm::RoguelikeStatusController& Host() { return Part<vm::RoguelikeStatusController>(*rat); }

    // A skill of the database as the rat would hold it.
    vm::ISkill& Skill(int id) {
        auto data = std::make_shared<vm::SkillData>(db, db.FindSkillConfigData(id), nullptr);
        skills.push_back(std::make_unique<combat_test::TestStrike>());
        skills.back()->SetData(data);
        return *skills.back();
    }
    // The saved part of the first held status of that id.
    const vm::StatusDynamicData* Held(int id) {
        for (const auto& s : Host().status) {
            if (s->data()->ID() == id) {
                return s->data()->dynamicData.get();
            }
        }
        return nullptr;
    }

    engine::GameObject* rat = nullptr;
    std::vector<std::unique_ptr<combat_test::TestStrike>> skills;
};

TEST_F(StatusHost, AStackableStatusStacksUpToItsMaximumAndRestartsItsTurns) {
    vm::ISkill& strike = Skill(20101);
    // 31001: MaxStack 3, ExtraPhyDef [0, 10, 20, 30] read at the stack count.
    const int stacks[] = {1, 2, 3, 3};
    const int defence[] = {10, 20, 30, 30};
    for (int hit = 0; hit < 4; ++hit) {
        SCOPED_TRACE(hit);
        Host().ApplyActiveStatus(strike);
        ASSERT_NE(Held(31001), nullptr);
        EXPECT_EQ(Held(31001)->Stacks, stacks[hit]);
        EXPECT_EQ(Held(31001)->Turns, 3);
        EXPECT_EQ(Data(*rat).GetPhyDef(), defence[hit]);
        EXPECT_EQ(Host().status.size(), 1u);
        EXPECT_EQ(Data(*rat).GetStatusDynamicDatas().size(), 1u);
        Host().EndTurn();
    }
}

TEST_F(StatusHost, DurationsLengthenBuffsAndShortenEverythingElse) {
    struct Case {
        const char* name;
        int skill, status;
        int buffDuration, buffDurationPct, controlReduce, controlReducePct;
        int turns;
    };
    const Case cases[] = {
        // 31006 (3 turns, no buff): 3 - 1 = 2, then 2 - ceil(50 x 2 / 100 = 1) = 1.
        {"control reduced", 20107, 31006, 0, 0, 1, 50, 1},
        // 31001 (3 turns, a buff): 3 + 1 = 4, then 4 + ceil(50 x 4 / 100 = 2) = 6.
        {"buff lengthened", 20101, 31001, 1, 50, 0, 0, 6},
        // 3 - ceil(10 x 3 / 100 = 0.3) = 2.
        {"a little reduction rounds up", 20107, 31006, 0, 0, 0, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& who = PutEnemy(2, 0, 10100);
        vm::ExtraStats& bag = Data(who).GetExtraStats();
        bag.BuffDuration = c.buffDuration;
        bag.BuffDurationPct = c.buffDurationPct;
        bag.ControlReduce = c.controlReduce;
        bag.ControlReducePct = c.controlReducePct;
        auto& host = Part<vm::RoguelikeStatusController>(who);
        host.ApplyActiveStatus(Skill(c.skill));
        ASSERT_EQ(host.status.size(), 1u);
        EXPECT_EQ(host.status.front()->Turns(), c.turns);
        Node(2, 0).CharacterRemoved();
    }
}

TEST_F(StatusHost, APersistentStatusBlocksAnActiveOneOfItsId) {
    // 20105 holds 31004 for good; 20108 would apply 31004 for three turns.
    Host().ApplyPassiveStatus(Skill(20105));
    ASSERT_TRUE(Held(31004)->Persistent);
    Host().ApplyActiveStatus(Skill(20108));
    EXPECT_EQ(Host().status.size(), 1u);
    EXPECT_TRUE(Held(31004)->Persistent);
    // Death removes what is not persistent only.
    Host().ApplyActiveStatus(Skill(20101));
    Host().Dead();
    EXPECT_EQ(Host().status.size(), 1u);
    EXPECT_NE(Held(31004), nullptr);
}

// What a landed skill's row and its statuses' rows switch on: a status that hides its bearer
// from the next phase that collects the flags and takes off what it counters, a skill that takes
// a status off what it hits, and a status given for good, which neither turns nor death end.
TEST_F(StatusHost, ALandedSkillHidesCountersAndGivesForGoodByItsRows) {
    struct Case {
        const char* what;
        int before; // a skill landed first (0: none)
        int skill;
        std::vector<int> held;
        bool invisible;
        // Held after three turns and a death.
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {"a veil over a stun", 20104, 20110, {31012}, true, {}},
        {"a blow on a slow", 20107, 20111, {}, false, {}},
        {"a ward", 0, 20112, {31013}, false, {31013}},
    };
    auto held = [this] {
        std::vector<int> ids;
        for (const auto& s : Host().status) {
            ids.push_back(s->data()->ID());
        }
        return ids;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before != 0) {
            Host().ApplyActiveStatus(Skill(c.before));
        }
        Host().ApplyActiveStatus(Skill(c.skill));
        EXPECT_EQ(held(), c.held);
        Host().StartTurn();
        EXPECT_EQ(Host().invisible, c.invisible);
        EXPECT_EQ(Part<vm::RoguelikeCharacterController>(*rat).invisible(), c.invisible);
        for (int turn = 0; turn < 3; ++turn) {
            Host().EndTurn();
            Host().StartTurn();
        }
        Host().Dead();
        EXPECT_EQ(held(), c.left);
        EXPECT_FALSE(Host().invisible);
        // Only a cancel takes the ward off, for the next case.
        Host().HandleCounterStatus({31013});
    }
}

TEST_F(StatusHost, PhasesFireTheirStatusesAndTheTurnEndExpiresThem) {
    Host().ApplyActiveStatus(Skill(20101)); // 31001: fires at START_TURN, 3 turns
    Host().ApplyActiveStatus(Skill(20107)); // 31006: fires at no phase, 3 turns
    auto& buff = dynamic_cast<CountingStatus&>(*Host().status[0]);
    auto& slow = dynamic_cast<CountingStatus&>(*Host().status[1]);
    Host().StartTurn();
    Host().HitTriger();
    Host().AttackTriger();
    EXPECT_EQ(buff.triggers, 1);
    EXPECT_EQ(slow.triggers, 0);
    EXPECT_EQ(Data(*rat).GetDodge(), -5);
    Host().EndTurn();
    Host().EndTurn();
    EXPECT_EQ(Host().status.size(), 2u);
    EXPECT_EQ(Host().status[0]->Turns(), 1);
    Host().EndTurn();
    EXPECT_TRUE(Host().status.empty());
    EXPECT_TRUE(Data(*rat).GetStatusDynamicDatas().empty());
    EXPECT_EQ(Data(*rat).GetPhyDef(), 0);
    EXPECT_EQ(Data(*rat).GetDodge(), 0);
}

TEST_F(StatusHost, ShieldsAbsorbInListOrderAndASpentOneExpires) {
    Host().ApplyActiveStatus(Skill(20109)); // shields of 30 then 50
    ASSERT_EQ(Data(*rat).GetDmgShield(), 80);
    Part<vm::RoguelikeAbilityController>(*rat).TakeDamage(40, false, vm::MagicElement::None);
    EXPECT_EQ(Data(*rat).GetDmgShield(), 40);
    EXPECT_EQ(Held(31002)->appliedExtraStats.DmgShield, 0);
    EXPECT_EQ(Held(31005)->appliedExtraStats.DmgShield, 40);
    EXPECT_EQ(Part<vm::RoguelikeAbilityController>(*rat).HP(), 100);
    Host().StatusTrigger(Phase::EMPTY_MP);
    EXPECT_EQ(Held(31002), nullptr) << "the spent shield outlived its trigger";
    EXPECT_EQ(Data(*rat).GetDmgShield(), 40);
}

TEST_F(StatusHost, StatusesComeBackFromTheSavedCharacter) {
    vm::ISkill& strike = Skill(20101);
    Host().ApplyActiveStatus(strike);
    Host().ApplyActiveStatus(strike); // two stacks
    Host().ApplyActiveStatus(Skill(20109));
    Part<vm::RoguelikeAbilityController>(*rat).TakeDamage(40, false, vm::MagicElement::None);
    Host().EndTurn(); // the spent shield goes, every turn count drops by one
    ASSERT_EQ(Host().status.size(), 2u);

    // Save the character's record and build it again, as a resumed run does.
    const nlohmann::json saved = Data(*rat).GetCharacterDynamicData();
    auto record = std::make_shared<vm::CharacterDynamicData>(saved.get<vm::CharacterDynamicData>());
    Node(1, 0).CharacterRemoved();
    auto data = vm::EnemyData::Create(db, vm::IShopPurchases::None(), db.FindEnemyConfigData(10100),
                                      record);
    characters.push_back(data);
    engine::GameObject& back = data->CreateSceneObject(nullptr);
    auto& host = Part<vm::RoguelikeStatusController>(back);
    ASSERT_EQ(host.status.size(), 2u);
    EXPECT_EQ(host.status[0]->data()->ID(), 31001);
    EXPECT_EQ(host.status[0]->data()->Stacks(), 2);
    EXPECT_EQ(host.status[0]->Turns(), 2);
    EXPECT_EQ(Data(back).GetPhyDef(), 20);
    // A partly spent shield is whole again: its stats come from its row.
    EXPECT_EQ(host.status[1]->data()->ID(), 31005);
    EXPECT_EQ(host.status[1]->Turns(), 4);
    EXPECT_EQ(Data(back).GetDmgShield(), 50);
    // The rebuilt statuses go on counting down.
    host.EndTurn();
    host.EndTurn();
    EXPECT_EQ(host.status.size(), 1u);
}

TEST_F(StatusHost, FlagsComeFromEverySurvivingStatusAtTheirPhases) {
    Host().ApplyActiveStatus(Skill(20104)); // 31003: SkipMove, SkipAttack, 1 turn, END_TURN
    // The flags are set at the next phase that collects them.
    EXPECT_FALSE(Host().skipMove);
    Host().StartTurn();
    EXPECT_TRUE(Host().skipMove);
    EXPECT_TRUE(Host().skipAttack);
    EXPECT_TRUE(Part<vm::RoguelikeCharacterController>(*rat).skipMove());
    // The turn end expires it but leaves the flags; the next turn start clears them.
    Host().EndTurn();
    EXPECT_TRUE(Host().status.empty());
    EXPECT_TRUE(Host().skipMove);
    Host().StartTurn();
    EXPECT_FALSE(Host().skipMove);
    EXPECT_FALSE(Host().skipAttack);
}

} // namespace
