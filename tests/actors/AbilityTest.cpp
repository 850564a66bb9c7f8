#include "support/CombatFixture.h"

#include <gtest/gtest.h>

namespace {

using combat_test::CombatScene;
using combat_test::RecordingBars;
using combat_test::StandInItems;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;
using vm::MagicElement;

class Intake : public CombatScene {
protected:
    Intake() {
        Build({"...."});
        rat = &PutEnemy(1, 0, 10100);
    }
    vm::RoguelikeAbilityController& Ability() { return Part<vm::RoguelikeAbilityController>(*rat); }
    engine::GameObject* rat = nullptr;
};

// Damage taken by a rat of 100 HP and 50 MP.
TEST_F(Intake, ShieldMpShareElementsAndTheFatalBlow) {
    struct Case {
        const char* name;
        int shield, absPct, absFactor, mp, deadResistance, items, hp;
        int dmg;
        MagicElement element;
        int expectHP, expectMP, expectShield, expectItems;
        bool dead;
    };
    const Case cases[] = {
        // Shield 50 takes all of 30: 20 left, no HP lost.
        {"shield holds", 50, 0, 0, 50, 0, 0, 100, 30, MagicElement::None, 100, 50, 20, 0, false},
        // Shield 50 against 80: spent, 30 pass on.
        {"shield spent", 50, 0, 0, 50, 0, 0, 100, 80, MagicElement::None, 70, 50, 0, 0, false},
        // Share floor(0.5 x 40 / max(1, 2)) = 10 MP, 30 HP.
        {"mp share", 0, 50, 200, 50, 0, 0, 100, 40, MagicElement::None, 70, 40, 0, 0, false},
        // Factor 50 counts as 100: floor(0.5 x 40 / 1) = 20 MP, 20 HP.
        {"small factor", 0, 50, 50, 50, 0, 0, 100, 40, MagicElement::None, 80, 30, 0, 0, false},
        // The share never takes more MP than there are: min(5, 20) = 5, 35 HP.
        {"share capped", 0, 50, 50, 5, 0, 0, 100, 40, MagicElement::None, 65, 0, 0, 0, false},
        // Shield first, then the share of the rest: 30 absorbed, rest 20, share
        // floor(0.5 x 20 / 1) = 10, 10 HP lost.
        {"shield then share", 30, 50, 100, 50, 0, 0, 100, 50, MagicElement::None, 90, 40, 0, 0,
         false},
        // Fire ignores the shield and the share: 40 HP.
        {"fire", 50, 50, 100, 50, 0, 0, 100, 40, MagicElement::Fire, 60, 50, 50, 0, false},
        // A fatal blow with the item 54007 in the pages: 1 HP, the item spent.
        {"saved by the item", 0, 0, 0, 50, 0, 1, 100, 150, MagicElement::None, 1, 50, 0, 0, false},
        // Without the item the rat dies.
        {"fatal", 0, 0, 0, 50, 0, 0, 100, 150, MagicElement::None, 0, 50, 0, 0, true},
        // DeadResistancePct 100 always saves it, and the item stays.
        {"resisted", 0, 0, 0, 50, 100, 1, 100, 150, MagicElement::None, 1, 50, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& who = PutEnemy(2, 0, 10100);
        auto& ability = Part<vm::RoguelikeAbilityController>(who);
        vm::ExtraStats& bag = Data(who).GetExtraStats();
        bag.DmgShield = c.shield;
        bag.DmgAbsMPPct = c.absPct;
        bag.DmgAbsMPFactor = c.absFactor;
        bag.DeadResistancePct = c.deadResistance;
        ability.SetMP(c.mp);
        ability.SetHP(c.hp);
        Part<StandInItems>(who).pages[54007] = c.items;
        auto random = std::make_shared<ScriptedRandom>(1, false);
        RandomScope scope(random);
        ability.TakeDamage(c.dmg, false, c.element);
        EXPECT_EQ(ability.HP(), c.expectHP);
        EXPECT_EQ(ability.MP(), c.expectMP);
        EXPECT_EQ(Data(who).GetDmgShield(), c.expectShield);
        EXPECT_EQ(Part<StandInItems>(who).pages[54007], c.expectItems);
        EXPECT_EQ(Part<vm::RoguelikeCharacterController>(who).IsDead(), c.dead);
        // Take it off the grid for the next case.
        Node(2, 0).CharacterRemoved();
    }
}

TEST_F(Intake, TheBreakTriggersOnceWhenTheGaugeReachesItsPoint) {
    engine::GameObject& boss = PutEnemy(2, 0, 10101);
    auto& ability = Part<vm::RoguelikeAbilityController>(boss);
    auto& status = Part<vm::RoguelikeStatusController>(boss);
    // Break point 10: 6, then 4 reaches it, then 3 more while broken.
    ability.TakeBreakValue(6);
    EXPECT_FALSE(status.ContainStatus(31009));
    ability.TakeBreakValue(4);
    EXPECT_TRUE(status.ContainStatus(31009));
    EXPECT_EQ(manager->slowMotions.size(), 1u);
    EXPECT_EQ(Part<RecordingBars>(boss).breaks, 1);
    ability.TakeBreakValue(3);
    EXPECT_EQ(Part<RecordingBars>(boss).breaks, 1) << "a broken character breaks again";
    EXPECT_EQ(status.status.size(), 1u);

    // The player's gauge never breaks.
    engine::GameObject& player = PutPlayer(3, 0);
    auto& playerAbility = Part<vm::RoguelikeAbilityController>(player);
    playerAbility.TakeBreakValue(100);
    EXPECT_EQ(Part<RecordingBars>(player).breaks, 0);
}

TEST_F(Intake, RegenerationAndDamageOverTimeAtTheTurnStart) {
    struct Case {
        const char* name;
        int hpRecover, hpRecoverPct, hpDamage, hpDamagePct, hp;
        int expectHP;
    };
    const Case cases[] = {
        // floor(3 + 5/100 x 100) = 8.
        {"regeneration", 3, 5, 0, 0, 50, 58},
        // Full HP: nothing.
        {"full", 3, 5, 0, 0, 100, 100},
        // -floor(-4 + 0) = 4 damage.
        {"damage over time", 0, 0, -4, 0, 50, 46},
        // A positive damage stat deals nothing.
        {"positive damage stat", 0, 0, 4, 0, 50, 50},
        // -floor(0 + -10/100 x 100) = 10.
        {"per cent damage", 0, 0, 0, -10, 50, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& ability = Ability();
        vm::ExtraStats& bag = Data(*rat).GetExtraStats();
        bag = {};
        bag.HPRecover = c.hpRecover;
        bag.HPRecoverPct = c.hpRecoverPct;
        bag.HPDamage = c.hpDamage;
        bag.HPDamagePct = c.hpDamagePct;
        ability.SetHP(c.hp);
        ability.StartTurn();
        EXPECT_EQ(ability.HP(), c.expectHP);
    }
}

TEST_F(Intake, EmptyMpFiresWheneverMpAreSetToZero) {
    auto& ability = Ability();
    auto& status = Part<vm::RoguelikeStatusController>(*rat);
    // A status that fires on empty MP.
    auto config = std::make_shared<vm::StatusConfigData>(*db.FindStatusConfigData(31002));
    config->TriggerPhase = {vm::StatusConfigData::TurnPhase::EMPTY_MP};
    status.AddStatus(config, nullptr, true);
    auto& counting = dynamic_cast<combat_test::CountingStatus&>(*status.status.front());
    ability.SetMP(0);
    ability.SetMP(0);
    ability.SetMP(20);
    EXPECT_EQ(counting.triggers, 2);
}

TEST_F(Intake, LearningLevelsReplacesByGroupAndRefusesASixthSkill) {
    engine::GameObject& player = PutPlayer(2, 0);
    auto& ability = Part<vm::RoguelikeAbilityController>(player);
    auto& status = Part<vm::RoguelikeStatusController>(player);
    // 20105 holds status 31004 (PhyDef +5 at level 0, +10 at level 1).
    ASSERT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(20105)));
    EXPECT_TRUE(status.ContainStatus(31004));
    const int defence = Data(player).GetPhyDef();
    // The same skill again: a level up.
    ASSERT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(20105)));
    EXPECT_EQ(ability.GetSkill(20105)->data()->Level(), 1);
    // 20106 of the same group takes 20105's place at its level + 1, its passive status anew.
    const std::size_t place = 4; // after the four default skills
    ASSERT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(20106)));
    EXPECT_EQ(ability.GetSkill(20105), nullptr);
    ASSERT_NE(ability.GetSkill(20106), nullptr);
    EXPECT_EQ(ability.skills[place].obj->data()->ID, 20106);
    EXPECT_EQ(ability.GetSkill(20106)->data()->Level(), 2);
    EXPECT_EQ(Data(player).GetSkillDynamicDatas()[place]->SkillId, 20106);
    EXPECT_TRUE(status.ContainStatus(31004));
    EXPECT_EQ(Data(player).GetPhyDef(), defence + 5) << "the passive status is at level 2";
    // Unlearning takes the passive status with it.
    ability.UnlearnSkill(ability.GetSkill(20106)->data());
    EXPECT_FALSE(status.ContainStatus(31004));

    // Five shown skills (the default ones are not shown): a sixth new one is refused and
    // nothing changes.
    auto rows = combat_test::CombatDatabaseJson();
    for (int id = 20201; id <= 20206; ++id) {
        rows["Skill"].push_back({{"ID", id},
                                 {"SkillGroup", id},
                                 {"Class", "HeavyAttack"},
                                 {"Active", true},
                                 {"Range", 1},
                                 {"TargetValue", 1},
                                 {"TypeValue", 1}});
    }
    UseDatabase(rows);
    engine::GameObject& learner = PutPlayer(3, 0);
    auto& learning = Part<vm::RoguelikeAbilityController>(learner);
    for (int id = 20201; id <= 20205; ++id) {
        ASSERT_TRUE(learning.LearnSkill(0, db.FindSkillConfigData(id))) << id;
    }
    EXPECT_EQ(learning.userSkills.size(), 5u);
    EXPECT_FALSE(learning.LearnSkill(0, db.FindSkillConfigData(20206)));
    EXPECT_EQ(learning.skills.size(), 9u);
    EXPECT_EQ(Data(learner).GetSkillDynamicDatas().size(), 9u);
}

} // namespace
