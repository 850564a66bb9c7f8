/*
 * Loads the clip table from the packaged asset directory and checks its contents against
 * expectations written out here. SetUp points the process-wide resource root at the assets and
 * loads the table, and the helper then resolves a kind, an entry and a set of parameters to one
 * clip. The first test walks a list of moves and compares clip length and event times with the
 * time each move is given. The second checks the walking clips, then goes through the clips of all
 * kinds looking for event names outside a fixed list. A failure here can come from changed data as
 * well as from changed code.
 */
#include "engine/AnimationClips.h"
#include "engine/Resources.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

// The game's own clip table, as the build packages it: it loads, and every move's clip raises
// the events the rules wait for within the time the rules allow the move.

namespace {

// The resource root is state shared by the whole process, so the fixture saves it before the test
// and puts it back afterwards. Without that, later tests in the same binary would resolve their
// resources against the packaged assets.
class ClipTableContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(VM_ASSET_DIR);
        // Must come after SetRoot, because "clips" is resolved against the current root.
        table = engine::AnimationClipTable::Load("clips");
    }
    void TearDown() override { engine::Resources::SetRoot(previousRoot); }

    std::filesystem::path previousRoot;
    std::shared_ptr<const engine::AnimationClipTable> table;
};

// Resolves in two steps: first the kind's clip set, then the entry within it, whose conditions are
// answered from params. An unknown kind gives nullptr, so callers must check the result before
// using it.
const engine::AnimationClip* Find(const engine::AnimationClipTable& table, const std::string& kind,
                                  const std::string& entry,
                                  const std::map<std::string, int>& params) {
    const auto* set = table.Find(kind);
    if (set == nullptr) {
        return nullptr;
    }
    // The set asks for parameters by name through this callback. A name missing from params reads
    // as 0, so "boss strike", which gives just Weapon 7, is looked up with Action 0, and a move
    // with an empty map is looked up with all parameters at 0.
    return set->Find(entry, [&](const std::string& p) {
        auto it = params.find(p);
        return it == params.end() ? 0 : it->second;
    });
}

} // namespace

TEST_F(ClipTableContentTest, EveryMoveRaisesItsEventsWithinItsWait) {
    // One row of expectations. It runs once for each kind listed, so a row for three kinds checks
    // three clips that may differ in length and events.
    struct Move {
        const char* what;
        std::vector<std::string> kinds;
        const char* entry;
        std::map<std::string, int> params;
        float wait;                      // how long the rules give the move
        std::vector<std::string> events; // what a waiting skill needs from it
        // Zero means there is no earlier deadline and the events are held to wait instead.
        float eventsBy = 0;              // when they must have come, if sooner than the wait
    };
    const std::vector<std::string> characters{"Player", "Monster"};
    const std::vector<std::string> everyone{"Player", "Monster", "Boss"};
    // Rows that share an entry are told apart by their parameters: "AttackTrigger" with Weapon 7
    // is a one-handed swing for Action 9 and a left cut for Action 13. An empty events list checks
    // just that the clip exists and is short enough.
    const Move moves[] = {
        {"one-handed swing",
         characters,
         "AttackTrigger",
         {{"Weapon", 7}, {"Action", 9}},
         0.75f,
         {"Hit"}},
        {"unarmed swing",
         characters,
         "AttackTrigger",
         {{"Weapon", 0}, {"Action", 2}},
         0.75f,
         {"Hit"}},
        {"two-handed swing",
         characters,
         "AttackTrigger",
         {{"Weapon", 1}, {"Action", 10}},
         0.75f,
         {"Hit"}},
        {"bow shot", characters, "AttackTrigger", {{"Weapon", 4}, {"Action", 3}}, 0.75f, {"Shoot"}},
        {"crossbow shot",
         characters,
         "AttackTrigger",
         {{"Weapon", 5}, {"Action", 1}},
         0.75f,
         {"Shoot"}},
        {"stab", characters, "AttackTrigger", {{"Weapon", 2}, {"Action", 11}}, 0.75f, {"Hit"}},
        {"left cut", characters, "AttackTrigger", {{"Weapon", 7}, {"Action", 13}}, 0.75f, {"Hit"}},
        {"sweep", characters, "AttackTrigger", {{"Weapon", 7}, {"Action", 14}}, 0.75f, {"Hit"}},
        {"two weapons at once", characters, "AttackDualTrigger", {}, 0.75f, {"Hit"}},
        {"right-hand sword",
         characters,
         "AttackTrigger",
         {{"Weapon", 7}, {"Action", 12}},
         0.75f,
         {"Hit"}},
        {"two-handed axe",
         characters,
         "AttackTrigger",
         {{"Weapon", 3}, {"Action", 5}},
         1.5f,
         {"Hit"}},
        {"staff", characters, "AttackTrigger", {{"Weapon", 6}, {"Action", 4}}, 1.0f, {"Hit"}},
        {"rifle", characters, "AttackTrigger", {{"Weapon", 18}, {"Action", 2}}, 1.1f, {"Hit"}},
        {"preset strike with a two-handed sword",
         characters,
         "AttackTrigger",
         {{"Weapon", 1}, {"Action", 11}},
         1.1f,
         {"Hit"}},
        // An attack spell's pose is ended 0.1 + 0.3 s after it starts.
        {"attack spell", characters, "AttackCastTrigger", {}, 0.6f, {"Shoot"}, 0.4f},
        {"open a chest", everyone, "ActionTrigger", {{"Action", 3}}, 0.8f, {"Hit"}},
        {"hit reaction", everyone, "GetHitTrigger", {}, 0.5f, {}},
        {"death", everyone, "Death1Trigger", {}, 0.3f, {}},
        {"revival", everyone, "Revive1Trigger", {}, 0.5f, {}},
        {"end of a cast", everyone, "CastEndTrigger", {}, 0.1f + 0.3f, {}},
        {"draw a weapon", everyone, "WeaponUnsheathTrigger", {}, 0.5f, {"WeaponSwitch"}},
        {"put a weapon away", everyone, "WeaponSheathTrigger", {}, 0.5f, {"WeaponSwitch"}},
        {"a hand that looses something", {"Player", "Monster"}, "Summon", {}, 0.792f, {"Shoot"}},
        {"boss strike", {"Boss"}, "AttackTrigger", {{"Weapon", 7}}, 0.56f, {"Hit"}},
        {"boss summons", {"Boss"}, "Summon", {}, 0.792f, {"Shoot"}},
        {"boss area cast", {"Boss"}, "AttackCastTrigger", {}, 0.792f, {"Hit"}},
        {"boss jump", {"Boss"}, "Jump", {}, 0.96f, {"Hit", "Shoot"}},
        {"boss fourth move", {"Boss"}, "Skill4Trigger", {}, 1.0f, {"Shoot"}},
        {"boss fifth move, wind-up", {"Boss"}, "Skill5Casting", {}, 0.68f, {}},
        {"boss fifth move, run", {"Boss"}, "Skill5Run", {}, 0.4f, {}},
        {"boss fifth move, strike", {"Boss"}, "Skill5Hit", {}, 1.1f, {"Hit"}},
    };
    for (const auto& move : moves) {
        for (const auto& kind : move.kinds) {
            SCOPED_TRACE(kind + ": " + move.what);
            const auto* clip = Find(*table, kind, move.entry, move.params);
            // An ASSERT leaves the whole test, so the first missing clip also ends the checks of
            // the rows after it. It has to be fatal because clip is dereferenced next.
            ASSERT_NE(clip, nullptr);
            // The small slack lets a clip that lasts exactly as long as its wait pass despite
            // float rounding, for example in the 0.1f + 0.3f row.
            EXPECT_LE(clip->length, move.wait + 1e-6f) << "the clip fits inside the wait";
            // For "attack spell" this picks 0.4 although the wait is 0.6, so the clip may run on
            // after its event is due. The other rows leave eventsBy at 0 and get their wait.
            const float by = move.eventsBy > 0 ? move.eventsBy : move.wait;
            for (const auto& name : move.events) {
                int count = 0;
                for (const auto& e : clip->events) {
                    if (e.name == name) {
                        ++count;
                        // Strictly earlier: an event that falls exactly on the deadline counts as
                        // too late.
                        EXPECT_LT(e.time, by) << name;
                    }
                }
                // Counting over the whole clip catches both a missing event, count 0, and a
                // repeated one, count 2.
                EXPECT_EQ(count, 1) << "a waiting skill needs exactly one " << name;
            }
        }
    }
}

TEST_F(ClipTableContentTest, WalkingLoopsWithFootstepsAndEveryEventHasAReceiver) {
    for (const char* kind : {"Player", "Monster", "Boss"}) {
        SCOPED_TRACE(kind);
        const auto* walk = Find(*table, kind, "Moving", {});
        ASSERT_NE(walk, nullptr);
        EXPECT_TRUE(walk->loop);
        // A walk clip without events would be silent, since footsteps are raised as clip events.
        EXPECT_FALSE(walk->events.empty());
    }
    // The names accepted as having a receiver. The list is kept by hand, so a new event name in
    // the clip data fails the test below until it is added here too.
    const std::set<std::string> handled{
        "Hit",  "Shoot",  "WeaponSwitch", "FootR",  "FootL",  "Footstep", "Atk",    "Injured",
        "Dead", "Skill1", "Skill2",       "Skill3", "Skill4", "Skill5",   "Skill6", "Skill7"};
    for (const auto& kind : table->Kinds()) {
        const auto* set = table->Find(kind);
        for (const auto& entry : set->Entries()) {
            // Goes through the stored variants rather than Find, so clips that need particular
            // parameter values are checked as well.
            const auto* variants = set->Variants(entry);
            if (variants == nullptr) {
                continue; // defined by the kind it extends, checked there
            }
            for (const auto& clip : *variants) {
                for (const auto& e : clip.events) {
                    EXPECT_TRUE(handled.count(e.name))
                        << clip.name << " raises \"" << e.name << "\", which nothing handles";
                }
            }
        }
    }
}
