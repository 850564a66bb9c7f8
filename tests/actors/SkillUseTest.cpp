/*
 * Follows a skill from the choice of it through cost, reach, channel and blow to the damage, with
 * a rat and a player on an open grid. A use is a promise: a refusal shows at once, while an
 * accepted use needs the clock to run until it settles. For a channelled spell, settling means
 * only that the channel has begun; the cast comes from later turn starts. Tests that compare exact
 * damage queue the hit roll and the spread before the blow. In tests that loop over cases, hit
 * points, MP or cool-downs are put back by hand where a case would spoil the next.
 */
#include "skills/SkillCarrier.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>

namespace {

using combat_test::CombatScene;
using combat_test::InstantClips;
using combat_test::TestStrike;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

// The player at the bottom left, a rat two tiles to its right.
class SkillUse : public CombatScene {
protected:
    // The gap of two tiles is beyond the reach of a normal attack, so the melee tests first move
    // the rat to (1, 0). The spells with reach 3 work from here.
    SkillUse() {
        Build({".....", ".....", "....."});
        player = &PutPlayer(0, 0);
        rat = &PutEnemy(2, 0, 10100);
    }
    // The rat learns skill `id` and holds it.
    std::shared_ptr<vm::ISkill> Learn(int id) {
        auto& ability = Part<vm::RoguelikeAbilityController>(*rat);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(id)));
        return ability.GetSkill(id);
    }
    vm::RoguelikeAttackController& RatAttack() { return Part<vm::RoguelikeAttackController>(*rat); }
    int PlayerHP() { return Part<vm::RoguelikeAbilityController>(*player).HP(); }
    int RatMP() { return Part<vm::RoguelikeAbilityController>(*rat).MP(); }
    // Gives access to the cast count. The cast to a reference throws std::bad_cast for a skill of
    // another class, so a wrong skill cannot pass unnoticed.
    TestStrike& Strike(const std::shared_ptr<vm::ISkill>& skill) {
        return dynamic_cast<TestStrike&>(*skill);
    }
    // The text of a refused use.
    template <class T>
    static std::string Refusal(const engine::Promise<T>& use) {
        // The error is read only from a rejected promise. The fixed text makes a failed comparison
        // readable when the use was accepted.
        return use.IsRejected() ? engine::ExceptionMessage(use.Error()) : "(not refused)";
    }
    // Both turn starts of the rat, with time for what they start.
    void RatTurn() {
        Part<vm::RoguelikeCharacterController>(*rat).StartTurn();
        clock().Advance(0.2f);
    }

    engine::GameObject* player = nullptr;
    engine::GameObject* rat = nullptr;
};

TEST_F(SkillUse, AMeleeBlowFromUseToDamage) {
    ASSERT_TRUE(
        Part<vm::RoguelikeMovementController>(*rat).SetIndex({1, 0}, false, 1, 0).IsResolved());
    auto random = std::make_shared<ScriptedRandom>(1, true);
    RandomScope scope(random);
    random->PushInt(0);      // the hit roll (the rat's Crit 0 draws no critical roll)
    random->PushFloat(1.0f); // the spread
    // Read after the scene is set and before the blow, as the damage is checked as a difference.
    const int before = PlayerHP();
    ASSERT_EQ(Data(*player).GetPhyDef(), 0);
    auto use = RatAttack().Attack(Node(0, 0));
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    ASSERT_TRUE(use.IsResolved()) << Refusal(use);
    EXPECT_EQ(use.Value(), RatAttack().normalAttack);
    EXPECT_EQ(RatAttack().runningSkill, RatAttack().normalAttack);
    // floor(1.0 x 50 x 100 / 100) = 50 against PhyDef 0.
    EXPECT_EQ(PlayerHP(), before - 50);
    EXPECT_TRUE(use.Value()->done());
    EXPECT_EQ(Part<InstantClips>(*player).hitReactions, 1);
    // The cool-down must be running after the blow, unless the row gives the skill none.
    EXPECT_TRUE(use.Value()->cooldown() || use.Value()->data()->configData->Cooldown == 0);
}

TEST_F(SkillUse, AClipThatNeverHitsIsSettledByTheWatchdog) {
    ASSERT_TRUE(
        Part<vm::RoguelikeMovementController>(*rat).SetIndex({1, 0}, false, 1, 0).IsResolved());
    // Swaps in a clip with no moment of impact, so the blow waits for a hit that does not come.
    Part<InstantClips>(*rat).clips["AttackTrigger"] = {"Atk"};
    const int before = PlayerHP();
    auto use = RatAttack().Attack(Node(0, 0));
    // One second short of the limit the use must still be pending and the log silent. The 3
    // seconds allowed next take it past the limit, where it resolves without damage instead of
    // being rejected.
    clock().Advance(vm::BasicSkill::DoneWatchdogSeconds - 1.0f);
    EXPECT_TRUE(use.IsPending());
    EXPECT_FALSE(log().Contains("watchdog"));
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    EXPECT_TRUE(use.IsResolved()) << Refusal(use);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Skill 20001 of Rat"));
    EXPECT_EQ(PlayerHP(), before);
    EXPECT_TRUE(RatAttack().runningSkill->done());
}

TEST_F(SkillUse, AChannelledSpellCastsAtTheSecondTurnStart) {
    auto spell = Learn(20102); // Channeling 2, reach 3, 10 MP, magical
    const int before = PlayerHP();
    auto use = RatAttack().UseSkill(spell, Node(0, 0));
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    ASSERT_TRUE(use.IsResolved()) << Refusal(use);
    // The MP are paid when the channel begins, 50 - 10 = 40, although nothing has been cast yet.
    EXPECT_EQ(RatMP(), 40);
    EXPECT_EQ(Strike(spell).casts, 0);
    EXPECT_TRUE(Part<vm::RoguelikeCharacterController>(*rat).IsChanneling());
    // Each turn start takes one from the channel: 2 to 1 here without a cast, then 1 to 0 with the
    // cast in the same turn.
    RatTurn();
    EXPECT_EQ(Strike(spell).casts, 0);
    EXPECT_EQ(spell->data()->dynamicData->Channeling, 1);
    EXPECT_TRUE(Part<vm::RoguelikeCharacterController>(*rat).IsChanneling());
    RatTurn();
    EXPECT_EQ(Strike(spell).casts, 1);
    EXPECT_FALSE(Part<vm::RoguelikeCharacterController>(*rat).IsChanneling());
    EXPECT_LT(PlayerHP(), before);
}

TEST_F(SkillUse, ABlowInterruptsOnlyAChannelThatAllowsIt) {
    struct Case {
        const char* name;
        int skill;
        bool interrupted;
    };
    for (const Case& c : {Case{"interruptible", 20102, true}, Case{"steadfast", 20103, false}}) {
        SCOPED_TRACE(c.name);
        auto spell = Learn(c.skill);
        auto use = RatAttack().UseSkill(spell, Node(0, 0));
        ASSERT_TRUE(RunUntilSettled(use, 2.0f));
        // 5 damage is far below the rat's 100 HP, so it lives on and only the skill's own rule
        // decides whether the channel breaks.
        Part<vm::RoguelikeAbilityController>(*rat).TakeDamage(5, false, vm::MagicElement::None);
        EXPECT_EQ(Part<vm::RoguelikeCharacterController>(*rat).IsChanneling(), !c.interrupted);
        // Enough turns for the whole channel. An interrupted spell must stay uncast even when its
        // time would have come.
        RatTurn();
        RatTurn();
        EXPECT_EQ(Strike(spell).casts, c.interrupted ? 0 : 1);
    }
}

TEST_F(SkillUse, ACorpseFinishesNoChannel) {
    auto spell = Learn(20103); // no blow interrupts it
    const int before = PlayerHP();
    auto use = RatAttack().UseSkill(spell, Node(0, 0));
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    ASSERT_TRUE(Part<vm::RoguelikeCharacterController>(*rat).IsChanneling());
    // More than the rat's 100 HP, so death alone ends this channel. The count must go to 0 at
    // once, or the turn starts below could still bring it to its cast.
    Part<vm::RoguelikeAbilityController>(*rat).TakeDamage(1000, false, vm::MagicElement::None);
    ASSERT_TRUE(Part<vm::RoguelikeCharacterController>(*rat).IsDead());
    EXPECT_FALSE(Part<vm::RoguelikeCharacterController>(*rat).IsChanneling());
    EXPECT_EQ(spell->data()->dynamicData->Channeling, 0);
    RatTurn();
    RatTurn();
    EXPECT_EQ(Strike(spell).casts, 0);
    EXPECT_EQ(PlayerHP(), before);
}

TEST_F(SkillUse, RefusedUses) {
    struct Case {
        const char* name;
        int skill;
        int mp;
        vm::GridIndex tile;
        const char* refusal;
        int mpAfter;
    };
    // The cases show the order of the checks. Reach and MP are tested before payment, so a refusal
    // there leaves the MP alone; the tile is tested afterwards, so that refusal comes with 50 - 10
    // = 40 left.
    const Case cases[] = {
        // Reach 1, two tiles away aslant: nothing paid.
        {"out of reach", 20001, 50, {0, 2}, "Out of range or no MP", 50},
        {"too little MP", 20102, 5, {0, 0}, "Out of range or no MP", 5},
        // An empty tile takes only area skills; the MP stay paid.
        {"empty tile", 20102, 50, {1, 1}, "Not valid for skill", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Part<vm::RoguelikeAbilityController>(*rat).SetMP(c.mp);
        auto skill = c.skill == 20001 ? RatAttack().normalAttack : Learn(c.skill);
        // The clock is not advanced: each refusal has to be there when UseSkill returns.
        auto use = RatAttack().UseSkill(skill, Node(c.tile.x, c.tile.y));
        EXPECT_EQ(Refusal(use), c.refusal);
        EXPECT_EQ(RatMP(), c.mpAfter);
    }
}

// The percentage is applied first, then rounded, then the flat amount comes off. 7.5 goes down to
// 7 but 0.75 goes up to 1, so that share does not make a cheap skill free. With a flat 3 the
// result is 7 - 3 = 4; with 20 it would be -13 and becomes 0.
TEST_F(SkillUse, TheCostAfterReductions) {
    struct Case {
        const char* name;
        int cost, pct, flat;
        bool scroll;
        int expected;
    };
    const Case cases[] = {
        {"floor(0.75 x 10 = 7.5)", 10, 25, 0, false, 7},
        {"ceil(0.75 x 1 = 0.75)", 1, 25, 0, false, 1},
        {"ceil(1.5 x 10 = 15)", 10, -50, 0, false, 15},
        {"flat after the share", 10, 25, 3, false, 4},
        {"flat above the cost", 10, 25, 20, false, 0},
        // (1 - 1.5) x 10 = -5: never below 0.
        {"share above the whole", 10, 150, 0, false, 0},
        {"scroll", 10, -50, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the row, because the change of cost below must not reach the row the database
        // hands out to others.
        auto row = std::make_shared<vm::SkillConfigData>(*db.FindSkillConfigData(20102));
        row->Cost = {c.cost};
        TestStrike skill;
        skill.SetData(std::make_shared<vm::SkillData>(db, row, nullptr));
        skill.data()->fromScroll = c.scroll;
        // A reference to the rat's own stats. Each case writes both fields, so no reduction
        // carries over to the next.
        vm::ExtraStats& bag = Data(*rat).GetExtraStats();
        bag.CostReducePct = c.pct;
        bag.CostReduce = c.flat;
        EXPECT_EQ(RatAttack().CalculateCost(skill), c.expected);
    }
}

TEST_F(SkillUse, ACarrierHitsEachTargetOnceAndNeverItsSource) {
    auto spell = Learn(20102);
    // Calls the skill directly, past UseSkill with its checks of reach and MP. This makes the rat
    // the user, which the carrier's hits depend on.
    spell->Use(*rat, &Node(4, 0), true); // the user is the rat; the tile takes nothing
    clock().Advance(0.6f);
    engine::GameObject& bolt = engine().CreateObject("bolt");
    // A plain pointer: `spell` has to stay alive for as long as the bolt can hit.
    bolt.AddComponent<vm::SkillCarrier>().skill = spell.get();
    const int before = PlayerHP();
    auto random = std::make_shared<ScriptedRandom>(1, false);
    RandomScope scope(random);
    // Rolls are queued for the second hit as well, so it would do damage if it were let through.
    // The loss must then be 40, not 80.
    for (int i = 0; i < 2; ++i) {
        random->PushInt(0);
        random->PushFloat(1.0f);
        Part<vm::RoguelikeResponseController>(*player).OnSkillHit(bolt);
    }
    // MagAtk 40 x Factor2 100 / 100 = 40 against MagDef 0, once.
    ASSERT_EQ(Data(*player).GetMagDef(), 0);
    EXPECT_EQ(PlayerHP(), before - 40);
    // The bolt now touches its own user, who must keep the full 100 HP.
    Part<vm::RoguelikeResponseController>(*rat).OnSkillHit(bolt);
    EXPECT_EQ(Part<vm::RoguelikeAbilityController>(*rat).HP(), 100);
    // A particle hit without a carrier is logged.
    engine::GameObject& dust = engine().CreateObject("dust");
    Part<vm::RoguelikeResponseController>(*player).OnParticleCollision(dust);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "SkillCarrier is null!"));
}

} // namespace

namespace {

// Counts the reports of being attacked, whatever the outcome of the attack.
class HitListener : public engine::Component, public vm::IHitListener {
public:
    int hits = 0;
    void GetHit(const vm::ISkill&, engine::GameObject*) override { ++hits; }
};

// A miss fires no HIT phase and takes nothing, but the target still learns who attacked it.
TEST_F(SkillUse, AMissIsHeardButTakesNothing) {
    ASSERT_TRUE(
        Part<vm::RoguelikeMovementController>(*rat).SetIndex({1, 0}, false, 1, 0).IsResolved());
    auto& listener = player->AddComponent<HitListener>();
    auto& status = Part<vm::RoguelikeStatusController>(*player);
    struct Case {
        const char* name;
        int hitRoll;
        bool missed;
    };
    // The rat's Hit 100 against Dodge 0: a roll above 100 misses.
    for (const Case& c : {Case{"miss", 101, true}, Case{"hit", 0, false}}) {
        SCOPED_TRACE(c.name);
        status.skipMove = true; // a HIT phase would clear it
        auto random = std::make_shared<ScriptedRandom>(1, false);
        RandomScope scope(random);
        random->PushInt(c.hitRoll);
        random->PushFloat(1.0f);
        const int before = PlayerHP();
        auto use = RatAttack().Attack(Node(0, 0));
        ASSERT_TRUE(RunUntilSettled(use, 2.0f));
        EXPECT_EQ(PlayerHP() == before, c.missed);
        EXPECT_EQ(status.skipMove, c.missed);
        // The count runs over both cases: the miss makes it 1, and the hit must leave it there.
        EXPECT_EQ(Part<combat_test::RecordingBars>(*player).misses, 1);
        // Clears what the blow may have left, so that the second case starts with a ready skill.
        RatAttack().normalAttack->data()->dynamicData->Cooldown = 0;
    }
    // One report from the miss and one from the hit.
    EXPECT_EQ(listener.hits, 2);
}

} // namespace

namespace {

// Which skill an attack uses, by rank: an object to use comes before a chosen skill, a chosen
// skill before the left hand's weapon, that before the right hand's, and bare hands come last.
TEST_F(SkillUse, TheSkillOfAnAttack) {
    ASSERT_TRUE(
        Part<vm::RoguelikeMovementController>(*rat).SetIndex({1, 0}, false, 1, 0).IsResolved());
    auto& attack = Part<vm::RoguelikeAttackController>(*player);
    auto& clips = Part<InstantClips>(*player);
    engine::GameObject& lever = engine().CreateObject("lever");
    auto& m = lever.AddComponent<vm::MapObject>();
    m.isAttackable = false;
    m.isCharacter = false;
    m.isInteractable = true;
    m.pathNode = &Node(1, 1);
    Node(1, 1).AddMapObject(lever);
    struct Case {
        const char* name;
        int left, right;
        bool selected;
        vm::GridIndex tile;
        int skill;
    };
    // The later cases set several sources at once to show which one wins. The last has a skill
    // chosen and still expects 20059, as the tile holds something to use.
    const Case cases[] = {
        {"bare hands", 0, 0, false, {1, 0}, 20001},
        {"a bow in the left hand", 4, 0, false, {1, 0}, 20003},
        {"a staff in the right hand", 0, 6, false, {1, 0}, 20011},
        {"the bow before the staff", 4, 6, false, {1, 0}, 20003},
        {"a chosen skill", 4, 6, true, {1, 0}, 20101},
        {"an object to use", 0, 0, true, {1, 1}, 20059},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clips.left = c.left;
        clips.right = c.right;
        // Null clears the choice, so a case without one does not depend on the case before it.
        attack.SelectSkill(c.selected
                               ? std::make_shared<vm::SkillData>(db, db.FindSkillConfigData(20101))
                               : nullptr);
        auto use = attack.Attack(Node(c.tile.x, c.tile.y));
        ASSERT_TRUE(RunUntilSettled(use, 2.0f));
        ASSERT_TRUE(use.IsResolved()) << Refusal(use);
        EXPECT_EQ(use.Value()->data()->ID, c.skill);
        EXPECT_EQ(attack.selectedSkill, nullptr) << "the chosen skill serves one attack";
        // The next case may use the same skill on the same rat, so the cool-down is cleared and
        // the rat healed to outlive all the blows.
        use.Value()->data()->dynamicData->Cooldown = 0;
        Part<vm::RoguelikeAbilityController>(*rat).SetHP(100);
    }
}

// A skill on its user fires no ATTACK phase; one on another does.
TEST_F(SkillUse, OnlyASkillOnAnotherFiresTheAttackPhase) {
    auto& status = Part<vm::RoguelikeStatusController>(*rat);
    // A plain three-turn status (no shield a blow could spend) that fires at ATTACK.
    auto config = std::make_shared<vm::StatusConfigData>(*db.FindStatusConfigData(31006));
    config->TriggerPhase = {vm::StatusConfigData::TurnPhase::ATTACK};
    status.AddStatus(config, nullptr, true);
    // Takes the first status in the list, so the rat must hold no other before this one is added.
    auto& counting = dynamic_cast<combat_test::CountingStatus&>(*status.status.front());
    ASSERT_TRUE(
        Part<vm::RoguelikeMovementController>(*rat).SetIndex({1, 0}, false, 1, 0).IsResolved());
    struct Case {
        int skill;
        vm::GridIndex aim;
        int attackPhases;
    };
    // The first case aims at the rat's own tile, the second at the player. `triggers` is a running
    // total, so the order matters: 0 after the skill on itself, then 1 after the blow.
    for (const Case& c : {Case{20105, {1, 0}, 0}, Case{20001, {0, 0}, 1}}) {
        SCOPED_TRACE(c.skill);
        auto skill = c.skill == 20001 ? RatAttack().normalAttack : Learn(c.skill);
        auto use = RatAttack().UseSkill(skill, Node(c.aim.x, c.aim.y));
        ASSERT_TRUE(RunUntilSettled(use, 2.0f));
        ASSERT_TRUE(use.IsResolved()) << Refusal(use);
        EXPECT_EQ(counting.triggers, c.attackPhases);
    }
}

} // namespace
