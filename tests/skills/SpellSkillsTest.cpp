/*
 * Casts spell rows of the ranged database and checks what they change: HP, MP, statuses, effects
 * and the time a use takes. A test puts down a caster and its targets, teaches the spell with
 * Learn, starts it with Use and lets RunUntilSettled drive the clock until the promise settles. A
 * settled use doesn't mean the spell has landed: projectiles, comets and the rock may still be on
 * their way, so those tests advance the clock further before they read the target's HP.
 */
#include "skills/SpellSkills.h"

#include "dungeon/PathNode.h"
#include "engine/AnimationClips.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/PoolManager.h"
#include "skills/RangedFixture.h"

#include <fstream>
#include <gtest/gtest.h>

// The spells cast for real by animated rats (and the player) in the combat scene: what they
// heal, give and deal, with the rolls scripted.

namespace {

using combat_test::RecordingBars;
using ranged_test::RangedScene;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

// Adds nothing to the scene; it gives these tests a suite name of their own.
class SpellSkills : public RangedScene {};

TEST_F(SpellSkills, TheHealingSpellsRecoverTheirNumbersForTheCaster) {
    // One cast per case. casterRow is read only when player is false, which is why the player's
    // case can leave it at 0.
    struct Case {
        const char* what;
        int skill;
        int casterRow; // 10104 always rolls a critical (Crit 100, CritDmg 150)
        bool player;   // the player: Int 30, no critical roll
        bool onAlly;   // aimed at the rat beside the caster
        int recovered;
        int statusOnTarget; // the row's status, on whoever was aimed at (0: none)
    };
    // clang-format off
    const Case cases[] = {
        // Factor3 50, no critical: 50.
        {"heal",                       22901, 10100, false, false, 50, 31001},
        // A critical of 150: floor(1.5 x 50) = 75.
        {"heal, critical",             22901, 10104, false, false, 75, 31001},
        // On another character: it gets the status, the caster the HP.
        {"heal on an ally",            22902, 10100, false, true,  50, 31001},
        // floor(20 + 150 / 100 x 30) = 65.
        {"cure",                       22903, 0,     true,  false, 65, 0},
        {"super heal",                 22904, 10100, false, false, 40, 0},
        {"super heal, critical",       22904, 10104, false, false, 60, 0},
        // Statuses only.
        {"general buff",               22905, 10100, false, false, 0,  31002},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index picks its board row. Seven cases share five rows, so the cases with
        // index 5 and 6 come back to rows 0 and 1.
        const int row = static_cast<int>(&c - cases);
        engine::GameObject& caster =
            Animated(c.player ? PutPlayer(0, row % 5) : PutEnemy(0, row % 5, c.casterRow));
        engine::GameObject& ally = PutEnemy(1, row % 5, 10100);
        auto skill = Learn(caster, c.skill);
        auto& ability = Part<vm::RoguelikeAbilityController>(caster);
        // Starts low so that the recovery shows in full: 10 + 75 = 85 still fits under a rat's 100
        // HP.
        ability.SetHP(10);
        auto use = Use(caster, skill, c.onAlly ? 1 : 0, row % 5);
        ASSERT_TRUE(RunUntilSettled(use, 5.0f));
        ASSERT_TRUE(use.IsResolved());
        EXPECT_EQ(HP(caster), std::min(10 + c.recovered, ability.ability()->GetMaxHP()));
        // Status and HP may go to different characters: healing an ally gives the ally the status
        // while the caster recovers. The other one of the pair must hold no status.
        engine::GameObject& aimed = c.onAlly ? ally : caster;
        if (c.statusOnTarget != 0) {
            EXPECT_EQ(Held(aimed, c.statusOnTarget), 1);
            EXPECT_EQ(Held(c.onAlly ? caster : ally, c.statusOnTarget), 0);
        }
        EXPECT_EQ(HP(ally), 100) << "nobody else is touched";
        clock().Advance(1.2f); // the hit effect's time
        // Both have to be off their tiles before a later case uses the same row; the half second
        // after this gives their removal time to finish.
        Part<vm::RoguelikeCharacterController>(caster).Dead(false);
        Part<vm::RoguelikeCharacterController>(ally).Dead(false);
        clock().Advance(0.5f);
    }
}

// One skill object is used twice: the first use raises the shield, the second finds it up and
// takes it down.
TEST_F(SpellSkills, TheShieldGoesUpWithItsPoseAndDownAtOnceAndBothCost) {
    engine::GameObject& caster = Animated(PutEnemy(2, 2, 10100));
    auto shield = Learn(caster, 22906);
    const int mp = MP(caster);
    // The waits for going up add to 0.81 s plus the application, hence the lower bound of 0.75.
    // Going down must stay within 0.6 s, too short for the pose to have been played.
    struct Step {
        const char* what;
        bool held;                    // after the use
        float minSeconds, maxSeconds; // how long the use took
    };
    // Up: 0.01 + 0.1 (pose) + 0.1 + the application + 0.1 (end of pose) + 0.5. Down: the 0.5 s
    // that ends every use.
    const Step steps[] = {{"up", true, 0.75f, 2.0f}, {"down", false, 0.45f, 0.6f}};
    int paid = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Each use leaves the skill on cooldown, as the last check of the loop confirms, so it is
        // cleared here to let the second use start without waiting out turns.
        shield->data()->dynamicData->Cooldown = 0;
        const float start = engine::Time::time();
        auto use = Use(caster, shield, 2, 2);
        ASSERT_TRUE(RunUntilSettled(use, 5.0f));
        ASSERT_TRUE(use.IsResolved());
        const float took = engine::Time::time() - start;
        EXPECT_GE(took, s.minSeconds);
        EXPECT_LE(took, s.maxSeconds);
        // Taking the shield down is paid for like raising it: 10 MP are gone after the first step,
        // 20 after the second.
        paid += 10;
        EXPECT_EQ(MP(caster), mp - paid);
        EXPECT_EQ(Held(caster, 31005), s.held ? 1 : 0);
        EXPECT_TRUE(shield->cooldown()) << "switching costs a full use";
    }
}

TEST_F(SpellSkills, AShieldRowWithoutAStatusRaisesNothing) {
    engine::GameObject& caster = Animated(PutEnemy(2, 2, 10100));
    auto shield = Learn(caster, 22906);
    // The config row is const to its users, so the cast is needed to empty it. The skill's data
    // holds a status list besides, and both must be empty for the case to be the one meant.
    std::const_pointer_cast<vm::SkillConfigData>(shield->data()->configData)->ActiveStatus.clear();
    shield->data()->activeStatuses.clear();
    auto use = Use(caster, shield, 2, 2);
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    // The use must still resolve: a shield that can't be raised is logged as an error but doesn't
    // leave its caster's turn hanging.
    EXPECT_TRUE(use.IsResolved());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "lists no active status"));
}

TEST_F(SpellSkills, TheProjectileSpellsHitWhatTheyFlyAt) {
    struct Case {
        const char* what;
        int skill;
        bool shootEvent; // the attack clip raises its "Shoot"
        bool hits;
    };
    // The case without a release has to stay last. It swaps the static clip table and nothing in
    // the loop puts it back, so a case after it would get no Shoot event either.
    const Case cases[] = {
        {"fire ball", 22907, true, true},
        {"spark", 22908, true, true},
        {"fire ball without a release", 22907, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = static_cast<int>(&c - cases);
        if (!c.shootEvent) {
            // Starts from the game's own clip file and empties only the events of the cast clip,
            // so the pose still plays but never signals the release.
            nlohmann::json clips = nlohmann::json::parse(
                std::ifstream(std::string(VM_SOURCE_DIR) + "/content/clips.json"));
            clips["Character"]["clips"]["AttackCastTrigger"]["events"] = nlohmann::json::array();
            engine::Animator::SetClipTable(
                engine::AnimationClipTable::Parse(clips.dump(), "clips.json (no release)"));
        }
        engine::GameObject& caster = Animated(PutEnemy(0, row, 10100));
        engine::GameObject& target = Animated(PutEnemy(3, row, 10100));
        auto skill = Learn(caster, c.skill);
        const float start = engine::Time::time();
        auto use = Use(caster, skill, 3, row);
        ASSERT_TRUE(RunUntilSettled(use, 5.0f));
        const float took = engine::Time::time() - start;
        // 0.01 + 0.1 (pose) + 0.3 + 0.1 (end of pose) + 0.5, whatever the projectile does.
        EXPECT_NEAR(took, 1.01f, 0.1f);
        // The use can end with the projectile still in the air, so the damage is read only after
        // this extra second.
        clock().Advance(1.0f); // the flight
        const int dealt = 100 - HP(target);
        if (c.hits) {
            // MagAtk 40 x Factor2 100 %, spread 0.9 to 1.1.
            EXPECT_GE(dealt, 36);
            EXPECT_LE(dealt, 44);
        } else {
            // With no release nothing is launched, yet the use took as long as the others: its
            // timing doesn't wait for the event.
            EXPECT_EQ(dealt, 0);
        }
        EXPECT_EQ(HP(caster), 100);
        clock().Advance(1.5f);
        Part<vm::RoguelikeCharacterController>(caster).Dead(false);
        Part<vm::RoguelikeCharacterController>(target).Dead(false);
        clock().Advance(0.5f);
    }
}

// The second rat stands one tile beyond the target. Its full HP shows that the strike keeps to the
// tile aimed at and doesn't spread to the neighbour.
TEST_F(SpellSkills, AThunderStrikesEveryoneOnItsTile) {
    engine::GameObject& caster = Animated(PutEnemy(0, 2, 10100));
    engine::GameObject& target = PutEnemy(3, 2, 10100);
    engine::GameObject& beside = PutEnemy(4, 2, 10100);
    auto skill = Learn(caster, 22909);
    auto use = Use(caster, skill, 3, 2);
    ASSERT_TRUE(RunUntilSettled(use, 6.0f));
    EXPECT_LT(HP(target), 100);
    EXPECT_EQ(HP(beside), 100);
    EXPECT_EQ(HP(caster), 100);
}

TEST_F(SpellSkills, TheCometRainIsChannelledOverTwoTurnsAndThenFalls) {
    engine::GameObject& caster = Animated(PutEnemy(1, 2, 10100));
    engine::GameObject& target = PutEnemy(4, 2, 10100);
    auto skill = Learn(caster, 22910);
    // The effect handles are members of the concrete class, so the skill is cast down to reach
    // them. Get() gives null once the effect is gone, which the end of the test relies on.
    auto* comet = dynamic_cast<vm::SummonComet*>(skill.get());
    ASSERT_NE(comet, nullptr);
    auto use = Use(caster, skill, 4, 2);
    // This settles when channelling has begun, not when the comets fall; the spell then goes on
    // only through StartTurn.
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    ASSERT_NE(comet->channelingEffect.Get(), nullptr) << "made at the use";
    ASSERT_NE(comet->targetEffect.Get(), nullptr);
    // Each effect hangs under the character it belongs to, the channelling one under the caster
    // and the marker under the target.
    EXPECT_TRUE(comet->channelingEffect.Get()->transform().IsChildOf(caster.transform()));
    EXPECT_TRUE(comet->targetEffect.Get()->transform().IsChildOf(target.transform()));
    auto& attack = Part<vm::RoguelikeAttackController>(caster);
    auto turn = attack.StartTurn(); // the channel counts down: still channelling
    ASSERT_TRUE(RunUntilSettled(turn, 3.0f));
    EXPECT_TRUE(skill->IsChanneling());
    EXPECT_EQ(HP(target), 100);
    turn = attack.StartTurn(); // the cast
    ASSERT_TRUE(RunUntilSettled(turn, 5.0f));
    // The comets fall on after the casting turn has settled; the checks below need them down and
    // both effects removed.
    clock().Advance(4.0f);
    EXPECT_LT(HP(target), 100) << "the comets fell on the target";
    EXPECT_EQ(HP(caster), 100);
    EXPECT_EQ(comet->channelingEffect.Get(), nullptr) << "gone after the shot";
    EXPECT_EQ(comet->targetEffect.Get(), nullptr);
}

TEST_F(SpellSkills, TheRockStartsThreeToFiveUnitsAboveTheTileAndLandsOnIt) {
    engine::GameObject& caster = Animated(PutEnemy(0, 2, 10100));
    engine::GameObject& target = PutEnemy(2, 2, 10100);
    auto skill = Learn(caster, 22911);
    auto use = Use(caster, skill, 2, 2);
    // The rock is out once the pose has raised its "Shoot".
    const vm::PoolManager::Pool* pool = nullptr;
    // Steps one frame at a time and stops as soon as the rock's pool exists, so the height is
    // measured close to the start of the fall. The limit of 30 frames ends the loop if no rock
    // ever comes.
    for (int frame = 0; frame < 30 && pool == nullptr; ++frame) {
        clock().Step();
        pool = vm::PoolManager::Instance().FindPool(vm::SummonStore::Rock);
    }
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->CountUsedItems(), 1);
    engine::GameObject* rock = engine().Find("TrapRockShard");
    ASSERT_NE(rock, nullptr);
    // Measured from the tile, not from the world's zero. The upper bound needs no slack, since
    // falling can only lower the rock.
    const float height = rock->transform().position().y - Node(2, 2).TilePosition().y;
    EXPECT_GE(height, 2.9f) << "3 units up, less what it fell in a frame or two";
    EXPECT_LE(height, 5.0f);
    ASSERT_TRUE(RunUntilSettled(use, 5.0f));
    // Leaves the rock time to reach the tile in case the use settles first.
    clock().Advance(1.5f);
    EXPECT_LT(HP(target), 100);
}

} // namespace
