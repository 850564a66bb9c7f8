/*
 * Casts the boss skills on a small grid and checks their damage, movement, effects and timing. The
 * fixture registers the skill classes, loads a database extended with rows 24901 to 24914 and a
 * boss, and replaces the boss's instant clips with BossClips, which turns a trigger into animation
 * events on a later update. A test places the characters, has the boss learn a skill, scripts the
 * random rolls where the numbers matter, and starts the cast. It then moves the clock until the
 * returned promise settles and reads health, tiles and child effects. PutBoss has to come before
 * anything that touches clips, since it sets that pointer.
 */
#include "actors/RoguelikeSummonController.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "foundation/Looks.h"
#include "skills/BossAreaSkills.h"
#include "skills/BossStrikeSkills.h"
#include "skills/SkillCarrier.h"
#include "support/CombatFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

// The boss strikes and area skills, used by a boss on a small floor with the rolls scripted.

namespace {

using combat_test::CombatScene;
using combat_test::RecordingBars;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

// The boss clips as a boss animator plays them: one clip at a time, the last one entered in a
// frame replacing the others, its events raised on the next frame.
class BossClips : public engine::Component, public vm::ICharacterAnimation {
public:
    // Maps a trigger to the events its clip raises, in order and all within one update. Tests edit
    // single entries to withhold an event, such as a "Hit", or to add one. A trigger without an
    // entry is still recorded in played but raises nothing.
    std::map<std::string, std::vector<std::string>> clips = {
        {"AttackTrigger", {"Atk", "Hit"}},        {"Summon", {"Skill1", "Shoot"}},
        {"AttackCastTrigger", {"Skill2", "Hit"}}, {"Jump", {"Skill3", "Hit", "Shoot"}},
        {"Skill4Trigger", {"Skill4", "Shoot"}},   {"Skill5Run", {"Skill6"}},
        {"Skill5Hit", {"Skill7", "Hit"}},
    };
    // Holds the triggers in the order they were asked for, including those replaced before they
    // could raise an event, so it tells more than pending_ does.
    std::vector<std::string> played;
    int left = 0;
    int right = 0;
    // Unset by default; a test that cares where an effect starts assigns its own object.
    engine::Handle<engine::GameObject> effectPoint;

    engine::GameObject* EffectAnchor() const override { return effectPoint.Get(); }
    int LeftWeapon() const override { return left; }
    int RightWeapon() const override { return right; }
    bool IsDualWeapon() const override { return left > 0 && right > 0; }
    // A boss holds its weapons from the start and plays no walk, hit or death of its own here.
    engine::Promise<void> ShowWeapon() override { return engine::Promise<void>::Resolved(); }
    void Walk(float /*speed*/) override {}
    void StopMove() override {}
    engine::Promise<void> GetHit() override { return engine::Promise<void>::Resolved(); }
    engine::Promise<void> Death() override { return engine::Promise<void>::Resolved(); }
    engine::Promise<void> Revive() override { return engine::Promise<void>::Resolved(); }
    void PlayEffect(const std::string& /*path*/) override {}
    // The promise is resolved at once, so its settling says nothing about the blow. The "Hit"
    // event comes later, from Update.
    engine::Promise<void> Attack() override {
        Play("AttackTrigger");
        return engine::Promise<void>::Resolved();
    }
    engine::Promise<void> Interact() override {
        Play("ActionTrigger");
        return engine::Promise<void>::Resolved();
    }
    // Only notes the trigger. A second call before the next Update overwrites the first, whose
    // events are then never raised. That is why the chain thump, which starts with the swing and
    // goes on to the leap clip, lands one hit and not two.
    void Play(const std::string& trigger) override {
        played.push_back(trigger);
        pending_ = trigger;
    }
    void Update() override {
        if (pending_.empty()) {
            return;
        }
        // Copied and cleared before any event goes out, because a handler may call Play for a
        // follow-up clip. Clearing afterwards would wipe that new trigger.
        const std::string clip = pending_;
        pending_.clear();
        auto it = clips.find(clip);
        if (it == clips.end()) {
            return;
        }
        // The events go to every component on the boss, whichever one listens. One component
        // receives the clip's whole list before the next component receives its first event.
        for (engine::Component* part : gameObject().GetComponents<engine::Component>()) {
            for (const std::string& event : it->second) {
                part->OnAnimationEvent(event);
            }
        }
    }

private:
    std::string pending_;
};

// Ids in the Enemy table. BossDatabase adds the Boss row itself; Rat and Wolf have to come with
// the shared combat database. In these tests a rat is on the boss's side, while a wolf counts as a
// summon in the player's group.
constexpr int Boss = 10110;
constexpr int Rat = 10100;
constexpr int Wolf = 10102;

nlohmann::json BossDatabase() {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    // Builds a skill row from common defaults, then lets extra replace them. The replacement is
    // per key and whole: {"Factor1", {150}} takes the place of {100}, while Range stays 1 unless
    // extra names it. Factors are percentages, so 150 turns an attack of 50 into 75.
    auto row = [](int id, const std::string& cls, const nlohmann::json& extra) {
        nlohmann::json r = {{"ID", id},
                            {"SkillGroup", id},
                            {"Class", cls},
                            {"Active", true},
                            {"Range", 1},
                            {"TargetValue", 1},
                            {"TypeValue", 1},
                            {"Cost", {0}},
                            {"Factor1", {100}},
                            {"Factor2", {100}},
                            {"BreakValue", {0}},
                            {"EndTurn", true},
                            {"HitAnimation", "FX/HitHeavy"}};
        r.update(extra);
        return r;
    };
    auto& skills = document["Skill"];
    skills.push_back(row(24901, "BossAttack", {{"Factor1", {150}}}));
    skills.push_back(
        row(24902, "BossAttackKnight", {{"Factor1", {140}}, {"EffectAnimation", "FX/GuardRing"}}));
    skills.push_back(row(24903, "ChainThump",
                         {{"Factor1", {170}},
                          {"ChannlingAnimation", "FX/Sparks"},
                          {"EffectAnimation", "FX/BreakSparks"}}));
    skills.push_back(row(24904, "CassockCut",
                         {{"Range", 4},
                          {"Factor1", {120}},
                          {"EffectAnimation", "Test/Wave"},
                          {"HitAnimation", "FX/HitSlash"}}));
    skills.push_back(row(24905, "RageRoar", {{"Range", 3}, {"EffectAnimation", "FX/EmberAura"}}));
    skills.push_back(row(24906, "DeathTouch", {{"Factor1", {130}}}));
    skills.push_back(row(24907, "SilkWrap",
                         {{"Range", 3}, {"Factor1", {80}}, {"EffectAnimation", "FX/WebWrap"}}));
    skills.push_back(row(24908, "ExecutionSlash",
                         {{"Range", 3}, {"Factor1", {190}}, {"EffectAnimation", "FX/QuakeDust"}}));
    skills.push_back(row(24909, "Retreat", {{"Factor1", {110}}, {"Factor2", {2}}}));
    // Channeling 1 splits this skill in two: the cast marks the target and the strike follows on
    // the boss's next turn. Factor2 is tiny on purpose, so that the leap's magical damage falls to
    // the least blow.
    skills.push_back(row(24910, "JumpStrike",
                         {{"TypeValue", 3}, {"Range", 4}, {"Channeling", 1}, {"Factor2", {2}}}));
    skills.push_back(row(24911, "Earthquake",
                         {{"Range", 2}, {"Factor1", {120}}, {"EffectAnimation", "FX/QuakeDust"}}));
    skills.push_back(
        row(24912, "Gluttony", {{"Range", 2}, {"EffectAnimation", "FX/SummonMonster"}}));
    skills.push_back(row(24913, "DrainMana",
                         {{"Range", 2}, {"Factor1", {50}}, {"EffectAnimation", "FX/WaterCast"}}));
    skills.push_back(row(24914, "Fear",
                         {{"Range", 2},
                          {"EffectAnimation", "FX/DoomMark"},
                          {"ActiveStatus", {{{"StatusId", 31003}, {"Chance", {100}}}}}}));
    // Done before the boss row is copied below, so that the boss inherits the scale too.
    for (auto& enemy : document["Enemy"]) {
        enemy["Scale"] = 1;
    }
    // auto makes a copy here, not a reference. The edits therefore leave the original enemy row
    // alone, and the push_back cannot invalidate what is being pushed. The attack values the tests
    // calculate with, PhyAtk 50 and MagAtk 40, are not set here and come from the copied row.
    auto boss = document["Enemy"][1];
    boss["ID"] = Boss;
    boss["MaxHP"] = 400;
    boss["MaxMP"] = 40;
    boss.erase("BreakPoint");
    document["Enemy"].push_back(boss);
    return document;
}

// A 9 x 9 floor; the boss at (4, 4).
class BossSkills : public CombatScene {
protected:
    BossSkills() {
        // Starts from an empty registry and adds just the two boss families. The names in the loop
        // below get the fixture's simple TestStrike, so they resolve to a class without bringing
        // in the real skills.
        skillClasses = vm::NewSkillRegistry();
        vm::RegisterBossStrikeSkills(skillClasses);
        vm::RegisterBossAreaSkills(skillClasses);
        for (const char* name : {"NormalAttack", "BowAttack", "ElectroShoot", "GeneralBuff",
                                 "HeavyAttack", "InteractAction"}) {
            skillClasses.Register<combat_test::TestStrike>(name);
        }
        UseDatabase(BossDatabase());
        // The wave's behaviour under a test path, so the shipped look is not needed.
        engine().templates().Register("Test/Wave", [](engine::GameObject& object) {
            object.AddComponent<vm::SkillCarrier>();
            object.AddComponent<vm::SkillWave>();
        });
        // Indices run from 0 to 8 on both axes, so (8, 8) is a corner with three neighbours.
        Build(std::vector<std::string>(9, "........."));
    }

    // Places an enemy with the Boss row and gives it the scripted clips. The clips member follows
    // the boss placed last, and it dangles once that boss is destroyed, until the next call sets
    // it again.
    engine::GameObject& PutBoss(int x, int y) {
        engine::GameObject& boss = PutEnemy(x, y, Boss);
        engine().Destroy(Part<combat_test::InstantClips>(boss));
        // Lets the removal of the old clips take effect before the new ones are added. Otherwise
        // the boss could carry two animation components, and a lookup might find the instant one.
        clock().Step(0.001f);
        clips = &boss.AddComponent<BossClips>();
        return boss;
    }
    // Returns the instance held by the character's ability, not a fresh one, so a test can later
    // call Hit or Apply on the very skill that was cast.
    std::shared_ptr<vm::ISkill> Learn(engine::GameObject& who, int id) {
        auto& ability = Part<vm::RoguelikeAbilityController>(who);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(id)));
        return ability.GetSkill(id);
    }
    engine::Promise<std::shared_ptr<vm::ISkill>>
    Use(engine::GameObject& user, const std::shared_ptr<vm::ISkill>& skill, int x, int y) {
        return Part<vm::RoguelikeAttackController>(user).UseSkill(skill, Node(x, y));
    }
    // The use itself, without the turn toward the target that the attack controller adds: for
    // the timings, which count from the cast.
    engine::Promise<void> Start(engine::GameObject& user, const std::shared_ptr<vm::ISkill>& skill,
                                int x, int y) {
        // The attack controller normally records the running skill itself. Since this path goes
        // round UseSkill, it is set by hand before the cast, so that the controller knows the
        // skill while the clip's events arrive.
        Part<vm::RoguelikeAttackController>(user).runningSkill = skill;
        return skill->Use(user, &Node(x, y), false);
    }
    static int HP(engine::GameObject& who) {
        return Part<vm::RoguelikeAbilityController>(who).HP();
    }
    static int MP(engine::GameObject& who) {
        return Part<vm::RoguelikeAbilityController>(who).MP();
    }
    static vm::GridIndex Where(engine::GameObject& who) {
        return Part<vm::RoguelikeMovementController>(who).index();
    }
    // Finds active direct children named after the last part of the path: "FX/HitHeavy" looks for
    // "HitHeavy". A path without a slash works as well, because npos + 1 wraps to 0 and the whole
    // string is kept. Deeper descendants and inactive effects are not counted.
    static std::vector<engine::GameObject*> EffectsUnder(engine::GameObject& who,
                                                         const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        std::vector<engine::GameObject*> found;
        for (engine::Transform* child : who.transform().children()) {
            if (child->gameObject().name == name && child->gameObject().activeSelf()) {
                found.push_back(&child->gameObject());
            }
        }
        return found;
    }
    // Every hit lands and none is critical; the damage spread is 1.
    std::shared_ptr<ScriptedRandom> SureHits(int hits) {
        // Each hit takes one integer and then one float from the script, in that order. Scripting
        // more hits than a test expects does no harm, as the surplus is left unused.
        auto random = std::make_shared<ScriptedRandom>(3, false);
        for (int i = 0; i < hits; ++i) {
            random->PushInt(0);
            random->PushFloat(1.0f);
        }
        return random;
    }
    std::size_t ErrorsAndWarnings() {
        return log().Count(engine::LogLevel::Error) + log().Count(engine::LogLevel::Warning);
    }

    BossClips* clips = nullptr;
};

// Each row is one cast with its expected outcome. Damage is PhyAtk 50 times Factor1 over 100, so
// the largest, 50 x 190 / 100 = 95, still leaves the rat's 100 HP above zero and no death gets in
// the way of the checks.
TEST_F(BossSkills, EachStrikeHitsItsTargetForItsNumbers) {
    struct Case {
        const char* what;
        int skill;
        vm::GridIndex target;   // a rat, PhyDef 0; the boss stands on (4, 4) with PhyAtk 50
        const char* clip;       // the boss clip the strike plays first
        int damage;             // the rat's loss; one application unless told
        bool bossMoves;         // to a tile beside the rat
        const char* bossEffect; // spawned under the boss, at its feet plus (0, 1, 0) or (0, 0, 0)
    };
    // clang-format off
    const Case cases[] = {
        // floor(50 x 150 / 100).
        {"boss attack",        24901, {5, 4}, "AttackTrigger", 75, false, nullptr},
        {"knight's swing",     24902, {5, 4}, "AttackTrigger", 70, false, "FX/GuardRing"},
        // The leap clip replaces the swing: one hit, not two.
        {"chain thump",        24903, {5, 4}, "AttackTrigger", 85, false, "FX/Sparks"},
        // The wave runs from the boss to the rat three tiles away.
        {"shroud wave",        24904, {7, 4}, "Skill4Trigger", 60, false, nullptr},
        // A roar lands nothing.
        {"rage roar",          24905, {6, 4}, "Summon",         0, false, "FX/EmberAura"},
        {"death touch",        24906, {5, 4}, "Jump",          65, false, nullptr},
        // The silk lands on the clip's "Shoot".
        {"silk wrap",          24907, {7, 4}, "Summon",        40, false, nullptr},
        {"execution slash",    24908, {7, 4}, "Skill5Run",     95, true,  "FX/QuakeDust"},
        {"falling back",       24909, {5, 4}, "Jump",          55, false, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& boss = PutBoss(4, 4);
        engine::GameObject& rat = PutEnemy(c.target.x, c.target.y, Rat);
        auto skill = Learn(boss, c.skill);
        // Two hits are scripted though a row expects one at most. An unwanted second hit would
        // then land as well and show up in both the loss and the count.
        RandomScope scope(SureHits(2));
        auto use = Use(boss, skill, c.target.x, c.target.y);
        ASSERT_TRUE(RunUntilSettled(use, 6.0f));
        ASSERT_TRUE(use.IsResolved());
        clock().Advance(1.5f); // a wave still on its way, a hit effect still playing
        // The first trigger is checked because some skills go on to others: the slash starts with
        // "Skill5Run" and strikes with "Skill5Hit".
        EXPECT_EQ(clips->played.front(), c.clip);
        EXPECT_EQ(100 - HP(rat), c.damage);
        // Counts applications apart from their sum, so two smaller hits adding up to the right
        // damage would still fail.
        EXPECT_EQ(Part<RecordingBars>(rat).hpNumbers.size(), c.damage > 0 ? 1u : 0u);
        if (c.bossMoves) {
            const vm::GridIndex at = Where(boss);
            // Distance is the larger of the two axis differences, so diagonal neighbours count as
            // 1. The slash starts 3 tiles from its rat and has to end within 1.
            EXPECT_LE(std::max(std::abs(at.x - c.target.x), std::abs(at.y - c.target.y)), 1);
            EXPECT_NE(at, vm::GridIndex(4, 4));
        } else {
            EXPECT_EQ(Where(boss), vm::GridIndex(4, 4));
        }
        if (c.bossEffect != nullptr) {
            // Under the boss wherever it was placed (the chain's links stand at the target).
            EXPECT_FALSE(EffectsUnder(boss, c.bossEffect).empty());
        }
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u);
        // Clear the floor for the next row.
        engine().Destroy(boss);
        engine().Destroy(rat);
        // The step lets both removals take effect before the next row places its own boss on (4,
        // 4).
        clock().Step(0.01f);
    }
}

TEST_F(BossSkills, TheStrikeHitEffectPlaysTwiceForTwoWeaponsAndTheChainOnce) {
    struct Case {
        const char* what;
        int skill;
        std::size_t effects;
    };
    const Case cases[] = {{"boss attack", 24901, 2}, {"chain thump", 24903, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop variable is a reference into the array, so subtracting the array's start gives
        // the index. The cases play on rows 0 and 3, far enough apart that the first pair can stay
        // on the floor during the second.
        const int row = static_cast<int>(&c - cases) * 3;
        engine::GameObject& boss = PutBoss(0, row);
        // A weapon in both hands makes IsDualWeapon true, which is what doubles the boss attack's
        // hit effect. The chain thump keeps to a single effect with the same weapons.
        clips->left = clips->right = 1;
        engine::GameObject& rat = PutEnemy(1, row, Rat);
        auto skill = Learn(boss, c.skill);
        RandomScope scope(SureHits(1));
        ASSERT_TRUE(RunUntilSettled(Use(boss, skill, 1, row), 6.0f));
        // A short wait, so that the hit effects are looked at while they are still active.
        clock().Advance(0.1f);
        // HitHeavy a unit above the rat, as many times as the user has weapons to show.
        std::vector<engine::GameObject*> hits = EffectsUnder(rat, "FX/HitHeavy");
        EXPECT_EQ(hits.size(), c.effects);
        for (engine::GameObject* hit : hits) {
            EXPECT_NEAR(hit->transform().position().y - rat.transform().position().y, 1.0f, 1e-4f);
        }
    }
}

TEST_F(BossSkills, TheKnightsSwingEndsOnItsOwnTimingWithoutItsHit) {
    engine::GameObject& boss = PutBoss(4, 4);
    clips->clips["AttackTrigger"] = {"Atk"}; // the hit never comes
    PutEnemy(5, 4, Rat);
    auto skill = Learn(boss, 24902);
    auto use = Start(boss, skill, 5, 4);
    // The use should end at 0.01 + 0.1 + 0.17 + 0.5 = 0.78 s. It is looked at on either side:
    // still pending at 0.75 s, resolved at 0.81 s. Start is used because the turn that UseSkill
    // adds would shift these times.
    clock().Advance(0.75f);
    EXPECT_TRUE(use.IsPending());
    clock().Advance(0.06f);
    EXPECT_TRUE(use.IsResolved()) << "0.01 + 0.1 + 0.17 s, then the use's own 0.5 s";
}

TEST_F(BossSkills, TheChainClosesInFourEffectsAtTheTargetThenWaitsForItsHit) {
    engine::GameObject& boss = PutBoss(4, 4);
    // The chain begins with the swing and goes on to the leap clip, so the hit is withheld from
    // both entries. With a "Hit" left in either, the use could end before the test supplies its
    // own.
    clips->clips["Jump"] = {"Skill3"}; // no hit: the chain waits
    clips->clips["AttackTrigger"] = {"Atk"};
    engine::GameObject& rat = PutEnemy(5, 4, Rat);
    auto skill = Learn(boss, 24903);
    auto use = Start(boss, skill, 5, 4);
    const engine::Vector3 above = rat.transform().position() + engine::Vector3(0, 1, 0);
    struct Step {
        float at;
        std::size_t sparks, links, finals;
    };
    // Sparks (the channel links) and BreakSparks under the boss, the last under the rat.
    // Spawned at 0.64, 1.14, 1.64 and 2.14 s; looked at between them.
    const Step steps[] = {
        {0.60f, 0, 0, 0}, {0.90f, 1, 0, 0}, {1.40f, 1, 1, 0}, {1.90f, 2, 1, 0}, {2.40f, 2, 1, 1}};
    float now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // The table's times count from the cast, so the clock moves by the difference: 0.60 s,
        // then 0.30 s, then 0.50 s for each of the rest.
        clock().Advance(s.at - now);
        now = s.at;
        auto sparks = EffectsUnder(boss, "FX/Sparks");
        EXPECT_EQ(sparks.size(), s.sparks);
        EXPECT_EQ(EffectsUnder(boss, "FX/BreakSparks").size(), s.links);
        EXPECT_EQ(EffectsUnder(rat, vm::ChainThump::FinalEffect).size(), s.finals);
        for (engine::GameObject* e : sparks) {
            // The links are children of the boss but stand one unit above the target, which is why
            // world positions are compared.
            EXPECT_NEAR((e->transform().position() - above).magnitude(), 0.0f, 1e-4f);
        }
    }
    EXPECT_TRUE(use.IsPending()) << "waiting for its hit";
    // Supplies by hand the event the edited clips left out; the use can then finish.
    skill->Hit();
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
}

TEST_F(BossSkills, TheShroudWaveStandsOnTheGroundAndRunsLevelToTheTarget) {
    engine::GameObject& boss = PutBoss(4, 4);
    // The effect point stands high above the boss; the wave still starts on the ground.
    engine::GameObject& point = engine().CreateObject("EffectPoint");
    point.transform().SetParent(&boss.transform());
    // SetPosition takes a world position, so it is calculated from the boss and set after the
    // parenting. The point ends up 1.7 above the boss's feet.
    point.transform().SetPosition(boss.transform().position() + engine::Vector3(0, 1.7f, 0));
    clips->effectPoint = &point;
    engine::GameObject& rat = PutEnemy(4, 7, Rat);
    auto skill = Learn(boss, 24904);
    RandomScope scope(SureHits(1));
    auto use = Start(boss, skill, 4, 7);
    clock().Step(0.02f);
    clock().Step(0.02f); // the clip's "Shoot": the wave leaves
    engine::GameObject* wave = engine::Find("Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->tag, "Skill");
    EXPECT_NEAR(wave->transform().position().y, 0.0f, 1e-4f);
    const engine::Vector3 heading = wave->transform().forward();
    const engine::Vector3 toRat = rat.transform().position() - boss.transform().position();
    EXPECT_NEAR(heading.y, 0.0f, 1e-4f);
    // This is the cross product of the two directions on the ground plane, which is zero when they
    // are parallel. It would be zero for a wave running straight away from the rat too; the damage
    // checked further down rules that out.
    EXPECT_NEAR(heading.x * toRat.z - heading.z * toRat.x, 0.0f, 1e-3f) << "toward the rat";
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    clock().Advance(1.0f);
    // 50 x 120 / 100 = 60, taken once although the wave goes on past the rat.
    EXPECT_EQ(100 - HP(rat), 60);
    EXPECT_EQ(engine::Find("Wave"), nullptr) << "gone past the target";
}

TEST_F(BossSkills, TheSlashWithEveryTileAroundTheTargetTakenStaysAndEndsWithoutAHit) {
    engine::GameObject& boss = PutBoss(5, 5);
    // A rat in the corner, its three neighbours taken.
    engine::GameObject& rat = PutEnemy(8, 8, Rat);
    // With the rat on the corner tile (8, 8), these three are its only neighbours on the grid, so
    // the boss has nowhere to land. The target itself is still in reach: from (5, 5) it is 3 tiles
    // away, the skill's range.
    PutEnemy(7, 8, Rat);
    PutEnemy(7, 7, Rat);
    PutEnemy(8, 7, Rat);
    auto skill = Learn(boss, 24908);
    auto use = Use(boss, skill, 8, 8);
    // Finding no tile must still settle the use; a promise left pending would hold up the turn.
    // The case is logged as Info, not as a warning.
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    EXPECT_EQ(Where(boss), vm::GridIndex(5, 5));
    EXPECT_EQ(HP(rat), 100);
    EXPECT_EQ(std::count(clips->played.begin(), clips->played.end(), "Skill5Hit"), 0);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "no free tile around"));
}

TEST_F(BossSkills, ASecondHitOfTheSilkClipAppliesItAgain) {
    engine::GameObject& boss = PutBoss(4, 4);
    // Both events arrive in the same update and each applies the skill. At 50 x 80 / 100 = 40 a
    // time the rat drops to 20 HP, so it lives through both.
    clips->clips["Summon"] = {"Shoot", "Hit"};
    engine::GameObject& rat = PutEnemy(5, 4, Rat);
    auto skill = Learn(boss, 24907);
    RandomScope scope(SureHits(2));
    ASSERT_TRUE(RunUntilSettled(Use(boss, skill, 5, 4), 3.0f));
    clock().Advance(0.5f);
    EXPECT_EQ(Part<RecordingBars>(rat).hpNumbers, (std::vector<int>{40, 40}));
}

TEST_F(BossSkills, TheLeapStrikesThePlayerAroundTheMarkAndLandsBesideIt) {
    engine::GameObject& boss = PutBoss(1, 1);
    engine::GameObject& player = PutPlayer(5, 4);
    engine::GameObject& rat = PutEnemy(6, 5, Rat); // within 2 of the player, not "Player"
    auto skill = Learn(boss, 24910);
    const int before = HP(player);
    RandomScope scope(SureHits(4));
    auto use = Use(boss, skill, 5, 4);
    // This settles the channel alone: the marker is placed and nobody is hurt yet.
    ASSERT_TRUE(RunUntilSettled(use, 4.0f));
    ASSERT_EQ(EffectsUnder(player, vm::JumpStrike::MarkerPath).size(), 1u);
    EXPECT_EQ(HP(player), before) << "a channel strikes nothing";
    // Starting the boss's next turn releases the channelled leap. No promise is at hand for this
    // part, so the clock is simply moved well beyond its length.
    Part<vm::RoguelikeAttackController>(boss).StartTurn();
    clock().Advance(3.0f);
    // The clip's "Hit" and the strike each apply once; magical damage with factor 2.
    // MagAtk 40 x 2 / 100 rounds down to nothing: the least blow, 1, where a factor of 100
    // would give some 40.
    EXPECT_EQ(Part<RecordingBars>(player).hpNumbers, (std::vector<int>{1, 1}));
    // The rat is one tile from the mark, well inside the strike's radius, so its full health shows
    // that the strike picks by tag and not by distance alone.
    EXPECT_EQ(HP(rat), 100);
    const vm::GridIndex landed = Where(boss);
    EXPECT_LE(std::max(std::abs(landed.x - 5), std::abs(landed.y - 4)), 2);
    EXPECT_NE(landed, vm::GridIndex(5, 4));
    // It lands before the rise, which therefore stays until its next placing.
    EXPECT_NEAR(boss.transform().position().y - map->FindIndexPosition(landed).y, 0.2f, 1e-4f);
    EXPECT_TRUE(EffectsUnder(player, vm::JumpStrike::MarkerPath).empty()) << "the marker goes";
}

TEST_F(BossSkills, TheLeapAtAnEmptiedMarkStrikesNothingAndKeepsItsMarker) {
    engine::GameObject& boss = PutBoss(1, 1);
    engine::GameObject& player = PutPlayer(5, 4);
    auto skill = Learn(boss, 24910);
    const int before = HP(player);
    ASSERT_TRUE(RunUntilSettled(Use(boss, skill, 5, 4), 4.0f));
    // The player steps off the marked tile during the channel.
    ASSERT_TRUE(RunUntilSettled(Part<vm::RoguelikeMovementController>(player).MoveRight(), 2.0f));
    Part<vm::RoguelikeAttackController>(boss).StartTurn();
    clock().Advance(3.0f);
    EXPECT_EQ(HP(player), before);
    EXPECT_EQ(Where(boss), vm::GridIndex(1, 1)) << "no landing";
    auto markers = EffectsUnder(player, vm::JumpStrike::MarkerPath);
    ASSERT_EQ(markers.size(), 1u) << "it follows the player";
    // Kept so that the check at the end can compare addresses: the same object means the marker
    // was reused, where a count of one alone could also mean it was replaced.
    engine::GameObject* marker = markers.front();
    // The next channel of the same skill uses the marker it has.
    ASSERT_TRUE(RunUntilSettled(Use(boss, skill, 6, 4), 4.0f));
    markers = EffectsUnder(player, vm::JumpStrike::MarkerPath);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers.front(), marker);
}

TEST_F(BossSkills, TheQuakeHitsThePlayersGroupInRangeAndNoEnemy) {
    // Range 2 around the boss at (4, 4).
    engine::GameObject& boss = PutBoss(4, 4);
    engine::GameObject& player = PutPlayer(5, 4);
    engine::GameObject& wolf = PutEnemy(4, 6, Wolf);
    engine::GameObject& farWolf = PutEnemy(7, 4, Wolf);
    // Two tiles from the boss, as far as the wolf that is hit, so its side is what spares it and
    // not its distance.
    engine::GameObject& rat = PutEnemy(2, 4, Rat);
    auto skill = Learn(boss, 24911);
    RandomScope scope(SureHits(4));
    auto use = Use(boss, skill, 5, 4);
    ASSERT_TRUE(RunUntilSettled(use, 6.0f));
    clock().Advance(0.5f);
    EXPECT_EQ(Part<RecordingBars>(player).hpNumbers.size(), 1u);
    EXPECT_EQ(Part<RecordingBars>(wolf).hpNumbers, (std::vector<int>{60})) << "50 x 120 / 100";
    EXPECT_TRUE(Part<RecordingBars>(farWolf).hpNumbers.empty()) << "three tiles away";
    EXPECT_TRUE(Part<RecordingBars>(rat).hpNumbers.empty()) << "an enemy";
    // Warnings count here as well as errors, so a quake that struck the right targets but logged a
    // complaint would fail.
    EXPECT_EQ(ErrorsAndWarnings(), 0u);
}

TEST_F(BossSkills, GluttonyEatsTheSummonsInRangeAndHealsByWhatTheyHad) {
    struct Case {
        const char* what;
        std::vector<std::pair<vm::GridIndex, int>> wolves; // where, HP
        int heal;
    };
    // The heal is the sum of the HP the eaten wolves had left: 30 + 45 = 75. In the second row the
    // wolf stands 3 tiles away with a range of 2, so it survives and the heal is 0.
    const Case cases[] = {
        {"two summons", {{{5, 4}, 30}, {{4, 6}, 45}}, 75},
        {"none in range", {{{7, 4}, 30}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& boss = PutBoss(4, 4);
        // Far below the boss's maximum of 400, so a heal of 75 shows in full instead of being
        // capped.
        Part<vm::RoguelikeAbilityController>(boss).SetHP(100);
        std::vector<engine::GameObject*> wolves;
        for (const auto& [at, hp] : c.wolves) {
            engine::GameObject& wolf = PutEnemy(at.x, at.y, Wolf);
            Part<vm::RoguelikeAbilityController>(wolf).SetHP(hp);
            wolves.push_back(&wolf);
        }
        engine::GameObject& rat = PutEnemy(3, 4, Rat); // the aim; not a summon
        auto skill = Learn(boss, 24912);
        auto use = Use(boss, skill, 3, 4);
        ASSERT_TRUE(RunUntilSettled(use, 6.0f));
        // A heal of 0 is still reported once, so the list is {0} in the second row and not empty.
        EXPECT_EQ(Part<RecordingBars>(boss).heals, (std::vector<int>{c.heal}));
        EXPECT_EQ(HP(boss), 100 + c.heal);
        for (engine::GameObject* wolf : wolves) {
            // One flag serves a whole row because its wolves are either all in range or all out of
            // it.
            const bool eaten = c.heal > 0;
            EXPECT_EQ(Part<vm::RoguelikeCharacterController>(*wolf).IsDead(), eaten);
        }
        EXPECT_EQ(HP(rat), 100);
        for (engine::GameObject* wolf : wolves) {
            // An eaten wolf is dead but still has its object, so it is destroyed along with the
            // rest before the next row reuses the tiles.
            engine().Destroy(*wolf);
        }
        engine().Destroy(rat);
        engine().Destroy(boss);
        clock().Step(0.01f);
    }
}

TEST_F(BossSkills, TheDrainBurnsItsShareOfEveryonesMPTheBossIncluded) {
    engine::GameObject& boss = PutBoss(4, 4);
    engine::GameObject& rat = PutEnemy(5, 4, Rat);
    engine::GameObject& far = PutEnemy(7, 4, Rat);
    // An odd amount brings out the rounding: half of 9 is 4.5, of which 4 is burnt and 5 stays.
    // Rounding up would leave 4. The boss's 40 halves evenly to 20.
    Part<vm::RoguelikeAbilityController>(rat).SetMP(9);
    Part<vm::RoguelikeAbilityController>(far).SetMP(9);
    Part<vm::RoguelikeAbilityController>(boss).SetMP(40);
    auto skill = Learn(boss, 24913);
    auto use = Use(boss, skill, 5, 4);
    ASSERT_TRUE(RunUntilSettled(use, 6.0f));
    EXPECT_EQ(MP(rat), 5) << "floor(0.5 x 9) = 4 burnt";
    EXPECT_EQ(MP(boss), 20);
    EXPECT_EQ(MP(far), 9) << "out of range";
    EXPECT_EQ(Part<RecordingBars>(rat).hpNumbers.size(), 0u) << "the hit itself is empty";
}

TEST_F(BossSkills, FearFrightensOnlyThePlayer) {
    engine::GameObject& boss = PutBoss(4, 4);
    engine::GameObject& player = PutPlayer(5, 4);
    engine::GameObject& rat = PutEnemy(3, 4, Rat);
    auto skill = Learn(boss, 24914);
    auto use = Use(boss, skill, 5, 4);
    ASSERT_TRUE(RunUntilSettled(use, 6.0f));
    EXPECT_TRUE(Part<vm::RoguelikeStatusController>(player).ContainStatus(31003));
    // The rat is next to the boss, well within range 2, so it is left out for what it is and not
    // for where it stands. The status has a chance of 100, so no roll needs scripting.
    EXPECT_FALSE(Part<vm::RoguelikeStatusController>(rat).ContainStatus(31003));
    // Applied directly to look at the result itself: it has to count as a hit while carrying no
    // damage of either kind.
    const vm::SkillResult result = skill->Apply(player);
    EXPECT_FALSE(result.IsMiss);
    EXPECT_EQ(result.PhyDmg + result.MagDmg, 0);
}

TEST_F(BossSkills, TheWaveTemplateMovesOnItsOwnAndCarriesItsSkill) {
    // A plain template of the wave's look, as the looks give every path, is replaced.
    engine().templates().Register(vm::SkillWave::TemplatePath, [](engine::GameObject&) {});
    // The order is the point here: the later registration for a path must win. If the plain
    // template stayed, the wave would spawn without the components that move it and carry its
    // skill.
    vm::RegisterBossSkillTemplates(engine().templates());
    engine::GameObject& wave = engine().templates().Instantiate(vm::SkillWave::TemplatePath);
    EXPECT_NE(wave.GetComponent<vm::SkillCarrier>(), nullptr);
    EXPECT_NE(wave.GetComponent<vm::SkillWave>(), nullptr);
}

} // namespace
