/*
 * Drives each status class through a table of cases on a live character, then puts the two break
 * classes through each way of ending. For every case Holder writes the status row into a new
 * database, rebuilds the grid, places one enemy and hands it the status from a saved record. The
 * case's check then runs the host's phases and reads the character's stats, and the test ends
 * turns until the status should be gone. The rows share ID 32000, which Holds and the counter
 * calls rely on.
 */
#include "skills/StatusClasses.h"

#include "data/SavedRecords.h"
#include "skills/BasicStatus.h"
#include "support/CombatFixture.h"

#include <functional>
#include <gtest/gtest.h>

// The eighteen status classes, each held by a rat of the combat scene (the break statuses by the
// warden, whose gauge can fill): it fires in its phase with its effect on HP, MP, the break
// gauge, stats or flags, stacks as its row says, and ends.

namespace {

using combat_test::CombatScene;
using combat_test::InstantClips;
using Phase = vm::StatusConfigData::TurnPhase;

class StatusClasses : public CombatScene {
public:
    // Public because Case names these IDs from outside the class.
    static constexpr int Rat = 10100;
    // Breaks at a gauge of 10: a rat's gauge of 0 would read 0 whatever a status did to it.
    static constexpr int Warden = 10101;

protected:
    // Only the registry is set up here; the database differs from case to case, so Holder loads
    // it.
    StatusClasses() {
        statusClasses = vm::NewStatusRegistry();
        vm::RegisterStatusClasses(statusClasses);
    }

    // A character on its own row of the grid, holding the status of `row` with `stacks` stacks.
    engine::GameObject& Holder(const nlohmann::json& row, int stacks, int enemyId = Rat) {
        // Starts from a new document on each call, so two rows with ID 32000 never meet in one
        // database.
        nlohmann::json document = combat_test::CombatDatabaseJson();
        document["Status"].push_back(row);
        for (auto& enemy : document["Enemy"]) {
            enemy["Scale"] = 1;
        }
        UseDatabase(document);
        Build({"...", "..."});
        engine::GameObject& rat = PutEnemy(0, 0, enemyId);
        // The saved record fixes the stacks and turns exactly, so a case can begin with five marks
        // without applying them one by one.
        auto saved = std::make_shared<vm::StatusDynamicData>();
        saved->StatusId = row["ID"];
        saved->Level = 0;
        saved->Stacks = stacks;
        // The status begins with the full count of its row, so a plain row with Turns 2 lasts the
        // two END_TURN phases that endsAfter expects by default.
        saved->Turns = row.value("Turns", 2);
        Host(rat).AddStatus(db.FindStatusConfigData(row["ID"]), saved, true);
        // Lets a check read stats at once: the BuffStatus case expects GetPhyDef to be 10 without
        // running any phase.
        Host(rat).ReloadData();
        return rat;
    }
    // Static, like Holds, because the lambdas of the table get the scene as a StatusClasses
    // reference, and C++ does not let a derived test reach a protected non-static member through a
    // base reference.
    static vm::RoguelikeStatusController& Host(engine::GameObject& rat) {
        return Part<vm::RoguelikeStatusController>(rat);
    }
    static bool Holds(engine::GameObject& rat) { return Host(rat).ContainStatus(32000); }
};

// cls and extra make the status row and stacks is the count it starts with. A check that ends the
// status itself must come with endsAfter 0, or the turn loop would look for a status that has
// gone.
struct Case {
    const char* cls;
    nlohmann::json extra;
    int stacks;
    // Fires the status and checks its effect on the rat (PhyAtk 50, 100 HP, no defence).
    std::function<void(StatusClasses&, engine::GameObject&, vm::ICharacter&)> check;
    // END_TURN phases until it is gone (0: it has gone by the end of `check`).
    int endsAfter = 2;
    int holder = StatusClasses::Rat;
};

TEST_F(StatusClasses, EachClassFiresInItsPhaseWithItsEffectAndEnds) {
    using J = nlohmann::json;
    using Scene = StatusClasses;
    using R = engine::GameObject;
    using C = vm::ICharacter;
    auto stats = [](J values) {
        return J{{"ExtraStats", values}};
    };
    // Takes a by value and merges top-level keys only: an ExtraStats in b would replace the one in
    // a, not add to it.
    auto with = [](J a, const J& b) {
        a.update(b);
        return a;
    };
    // clang-format off
    const Case cases[] = {
        {"BuffStatus", stats({{"ExtraPhyDef", {10}}}), 1,
         [](Scene&, R&, C& c) { EXPECT_EQ(c.GetPhyDef(), 10); }},
        {"ElectricShock", stats({{"ExtraHit", {-20}}}), 1,
         [](Scene&, R&, C& c) { EXPECT_EQ(c.GetHit(), 80); }},
        {"Flammability", with(stats({{"HPDamagePct", {5}}}), {{"TriggerPhase", {1}}}), 1,
         [](Scene&, R&, C& c) { EXPECT_EQ(c.GetHPDamagePct(), 5); }},
        {"Poison", with(stats({{"HPDamage", {7}}}), {{"TriggerPhase", {1}}}), 1,
         [](Scene&, R&, C& c) { EXPECT_EQ(c.GetHPDamage(), 7); }},
        {"Stun", J{{"SkipMove", true}, {"SkipAttack", true}, {"TriggerPhase", {1}}}, 1,
         [](Scene&, R& rat, C&) {
             Scene::Host(rat).StartTurn();
             EXPECT_TRUE(Scene::Host(rat).skipMove);
             EXPECT_TRUE(Scene::Host(rat).skipAttack);
         }},
        {"WetBody", stats({{"ExtraMagDef", {5}}}), 1,
         [](Scene&, R&, C& c) { EXPECT_EQ(c.GetMagDef(), 5); }},
        {"Wrapped", J{{"SkipMove", true}}, 1,
         [](Scene&, R& rat, C&) {
             // This row names no TriggerPhase, yet the flag is up after StartTurn. skipAttack
             // stays down because the row does not ask for it, which tells this case from Stun.
             Scene::Host(rat).StartTurn();
             EXPECT_TRUE(Scene::Host(rat).skipMove);
             EXPECT_FALSE(Scene::Host(rat).skipAttack);
         }},
        {"QreenZone", with(stats({{"ExtraDodge", {5}}}), {{"TriggerPhase", {1}}, {"AttackEffect", "FX/HitSlash"}}), 1,
         [](Scene& s, R& rat, C& c) {
             // Counted before the phase, so an effect object attached to the rat during the half
             // second would show as a difference.
             const auto children = rat.transform().childCount();
             Scene::Host(rat).StartTurn();
             s.clock().Advance(0.5f);
             EXPECT_EQ(rat.transform().childCount(), children) << "nothing lists a target";
             EXPECT_EQ(c.GetDodge(), 5);
         }},
        {"LifeRegeneration", with(stats({{"HPRecover", {4}}}), {{"TriggerPhase", {1}}}), 1,
         [](Scene&, R& rat, C& c) {
             Scene::Host(rat).StartTurn();
             // The row names no effect, so the path comes from the class. Comparing the whole list
             // also shows that one StartTurn plays it once.
             EXPECT_EQ(Scene::Part<InstantClips>(rat).effects, std::vector<std::string>{"FX/Regeneration"});
             EXPECT_EQ(c.GetHPRecover(), 4);
         }},
        {"SuperLifeRegeneration", with(stats({{"HPRecoverPct", {10}}}), {{"TriggerPhase", {1}}}), 1,
         [](Scene&, R& rat, C& c) {
             Scene::Host(rat).StartTurn();
             EXPECT_EQ(Scene::Part<InstantClips>(rat).effects, std::vector<std::string>{"FX/SuperRegen"});
             EXPECT_EQ(c.GetHPRecoverPct(), 10);
         }},
        {"TriggerToExpired", with(stats({{"ExtraPhyDef", {50}}}), {{"TriggerPhase", {6}}, {"Turns", 5}}), 1,
         [](Scene&, R& rat, C& c) {
             EXPECT_EQ(c.GetPhyDef(), 50);
             Scene::Host(rat).StartTurn();
             EXPECT_TRUE(Scene::Holds(rat)) << "it waits for its own phase";
             // The row has Turns 5, so the status goes because of this phase and not because its
             // turns ran out.
             Scene::Host(rat).HitTriger();
             EXPECT_FALSE(Scene::Holds(rat));
             EXPECT_EQ(c.GetPhyDef(), 0) << "gone in the same phase, stats reloaded";
         }, 0},
        {"DeathMark", J{{"TriggerPhase", {1}}, {"MaxStack", 5}}, 4,
         [](Scene& s, R& rat, C& c) {
             Scene::Host(rat).StartTurn();
             // Runs past the 1.5 s at which five marks act, so the untouched HP is not just a
             // check made too early.
             s.clock().Advance(2.0f);
             EXPECT_EQ(c.GetHP(), 100) << "four marks do nothing";
         }},
        {"DeathMark", J{{"TriggerPhase", {1}}, {"MaxStack", 5}}, 5,
         [](Scene& s, R& rat, C& c) {
             Scene::Host(rat).StartTurn();
             // 1.4 s and then 0.2 s more put the checks on both sides of the 1.5 s delay.
             s.clock().Advance(1.4f);
             EXPECT_EQ(c.GetHP(), 100);
             s.clock().Advance(0.2f);
             EXPECT_EQ(c.GetHP(), 0) << "the fifth mark takes every HP 1.5 s later";
             EXPECT_EQ(Scene::Part<InstantClips>(rat).deaths, 0) << "and starts no death";
         }},
        {"EnhanceHP", stats({{"ExtraMaxHPPct", {20}}}), 1,
         [](Scene&, R& rat, C& c) {
             EXPECT_EQ(c.GetMaxHP(), 120);
             c.SetHP(50);
             // Each rebuild works on the current HP: 50 x 1.2 = 60, then 60 x 1.2 = 72. An extra
             // call to BudilAllStatus therefore changes HP.
             Scene::Host(rat).BudilAllStatus();
             EXPECT_EQ(c.GetHP(), 60) << "floor(1.2 x 50)";
             Scene::Host(rat).BudilAllStatus();
             EXPECT_EQ(c.GetHP(), 72) << "each rebuild multiplies again";
             // 110 x 1.2 = 132 is above the maximum of 120, so the cap decides; from 72 the result
             // would stay below it.
             c.SetHP(110);
             Scene::Host(rat).BudilAllStatus();
             EXPECT_EQ(c.GetHP(), 120) << "up to the maximum";
         }},
        {"FireEnhance", stats({{"FireElementDmgPct", {30}}}), 1,
         [](Scene&, R& rat, C& c) {
             EXPECT_EQ(c.GetExtraStats().FireElementDmg, 15) << "floor(30 % of PhyAtk 50)";
             // A reload or rebuild that added the bonus again would show 30 here.
             Scene::Host(rat).ReloadData();
             EXPECT_EQ(c.GetExtraStats().FireElementDmg, 15) << "held while the status is";
             Scene::Host(rat).BudilAllStatus();
             EXPECT_EQ(c.GetExtraStats().FireElementDmg, 15) << "and rebuilt with it";
         }},
        {"WaterEnhance", stats({{"WaterElementDmgPct", {25}}}), 1,
         [](Scene&, R& rat, C& c) {
             Scene::Host(rat).ReloadData();
             // 25 % of 50 is 12.5, picked up as 12, so this case tells rounding down from rounding
             // up.
             EXPECT_EQ(c.GetExtraStats().WaterElementDmg, 12) << "floor(12.5)";
         }},
        {"ThunderEnhance", stats({{"ThunderElementDmgPct", {40}}}), 1,
         [](Scene&, R& rat, C& c) {
             Scene::Host(rat).ReloadData();
             EXPECT_EQ(c.GetExtraStats().ThunderElementDmg, 20);
         }},
        {"BreakDebuff", with(stats({{"ExtraPhyDef", {-5}}}), {{"Turns", 1}}), 1,
         [](Scene&, R& rat, C& c) {
             // 7 stays under the warden's limit of 10, so the gauge is partly filled and only the
             // end of the status can bring it to 0.
             c.SetBreak(7);
             ASSERT_EQ(c.GetBreak(), 7);
             Scene::Host(rat).EndTurn();
             EXPECT_FALSE(Scene::Holds(rat));
             EXPECT_EQ(c.GetBreak(), 0) << "its end empties the gauge";
         }, 0, StatusClasses::Warden},
        {"BreakStun", J{{"SkipMove", true}, {"SkipAttack", true}}, 1,
         [](Scene&, R& rat, C& c) {
             c.SetBreak(7);
             ASSERT_EQ(c.GetBreak(), 7);
             // The row keeps the default two turns, so the status is cut short here before it
             // could run out.
             Scene::Host(rat).HandleCounterStatus({32000});
             EXPECT_FALSE(Scene::Holds(rat));
             EXPECT_EQ(c.GetBreak(), 0) << "cancelled, it empties the gauge as at its end";
         }, 0, StatusClasses::Warden},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The stack count in the trace tells the two DeathMark cases apart.
        SCOPED_TRACE(std::string(c.cls) + " x" + std::to_string(c.stacks));
        nlohmann::json row = {
            {"ID", 32000}, {"Class", c.cls}, {"Turns", 2}, {"Chance", {100}}, {"TargetValue", 1}};
        // extra is applied over the defaults, so BreakDebuff's Turns 1 replaces the 2.
        row.update(c.extra);
        engine::GameObject& rat = Holder(row, c.stacks, c.holder);
        ASSERT_TRUE(Holds(rat));
        vm::ICharacter& character = Data(rat);
        // An ASSERT that fails inside check leaves only the lambda; the turn loop below still
        // runs.
        c.check(*this, rat, character);
        for (int turn = 0; turn < c.endsAfter; ++turn) {
            // Checked before each END_TURN, so with endsAfter 2 the status must outlive the first
            // and be gone after the second, neither early nor late.
            EXPECT_TRUE(Holds(rat)) << "turn " << turn;
            Host(rat).EndTurn();
        }
        EXPECT_FALSE(Holds(rat)) << "it has ended";
    }
}

// Both break statuses empty the gauge however they end: run out, expired at once, or cancelled
// by a counter. Left filled, the gauge could never fill again and the warden would break once.
TEST_F(StatusClasses, ABreakStatusEmptiesTheGaugeHoweverItEnds) {
    using Ending = std::function<void(StatusClasses&, engine::GameObject&)>;
    // One END_TURN is enough because the rows of this test have Turns 1.
    const Ending runsOut = [](StatusClasses&, engine::GameObject& w) {
        Host(w).EndTurn();
    };
    const Ending expires = [](StatusClasses&, engine::GameObject& w) {
        // Holder has just added the status, so the list has a front. The cast is to a reference,
        // so a class not derived from BasicStatus throws std::bad_cast here.
        dynamic_cast<vm::BasicStatus&>(*Host(w).status.front()).Expired();
        // Expired is called outside any phase; the test looks for the status only after this next
        // phase has run.
        Host(w).StartTurn();
    };
    const Ending countered = [](StatusClasses&, engine::GameObject& w) {
        Host(w).HandleCounterStatus({32000});
    };
    // Two classes times three endings give six cases. The pointers refer to the local functions
    // above, which live as long as the loop.
    const struct {
        const char* cls;
        const char* ending;
        const Ending* end;
    } cases[] = {
        {"BreakDebuff", "runs out", &runsOut},    {"BreakDebuff", "expires", &expires},
        {"BreakDebuff", "countered", &countered}, {"BreakStun", "runs out", &runsOut},
        {"BreakStun", "expires", &expires},       {"BreakStun", "countered", &countered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.ending);
        engine::GameObject& warden =
            Holder({{"ID", 32000}, {"Class", c.cls}, {"Turns", 1}}, 1, Warden);
        // 9 is one short of the limit of 10: as full as the gauge gets without breaking.
        Data(warden).SetBreak(9);
        ASSERT_EQ(Data(warden).GetBreak(), 9) << "the warden's gauge holds what it is given";
        (*c.end)(*this, warden);
        EXPECT_FALSE(Holds(warden));
        EXPECT_EQ(Data(warden).GetBreak(), 0);
    }
}

} // namespace
