/*
 * Plays bow skills through whole scenes: a test places characters on a grid, teaches one a skill
 * by its number, uses it on a tile and steps the clock by hand until the use settles. Settling
 * covers only the shooter's side, so most tests then advance the clock again before they read
 * damage, since the arrows are still in flight. Results are read from the target's HP and from the
 * objects hanging under it or lying in the scene. Table-driven tests keep one scene for all their
 * cases, so each case takes its own row of the grid.
 */
#include "skills/BowSkills.h"

#include "effects/ArrowController.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "skills/RangedFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The bow skills used for real by rats in the combat scene: the arrows fly on the physics, and
// what they touch takes the skill.

namespace {

using combat_test::InstantClips;
using ranged_test::RangedScene;

class BowSkills : public RangedScene {
protected:
    // A bow's clip looses on "Shoot"; it raises no "Hit".
    engine::GameObject& Archer(int x, int y) {
        engine::GameObject& archer = Animated(PutEnemy(x, y, 10100));
        // The list names the events the clip raises, in place of a real animation. A test whose
        // attacker needs no "Shoot" sets up its own character instead of calling this.
        Part<InstantClips>(archer).clips["AttackTrigger"] = {"Atk", "Shoot"};
        return archer;
    }

    // The arrows of `path`'s kind stuck in the character.
    static int StuckIn(engine::GameObject& who, const std::string& name) {
        // Looks at direct children only, and counts inactive ones too, unlike EffectUnder.
        int stuck = 0;
        for (engine::Transform* child : who.transform().children()) {
            stuck += child->gameObject().name == name ? 1 : 0;
        }
        return stuck;
    }

    static engine::GameObject* EffectUnder(engine::GameObject& who, const std::string& name) {
        for (engine::Transform* child : who.transform().children()) {
            // An effect that is still attached but switched off counts as absent; null means no
            // active one was found.
            if (child->gameObject().name == name && child->gameObject().activeSelf()) {
                return &child->gameObject();
            }
        }
        return nullptr;
    }
};

TEST_F(BowSkills, EachBowShootsItsArrowsAtTheTarget) {
    struct Case {
        const char* what;
        int skill;
        const char* arrow; // the object name of its arrow
        int arrows;
        float effectRise; // the hit effect above the target's feet
    };
    const Case cases[] = {
        {"shot", 22921, "NormalArrow", 1, 1.0f},
        {"paralysing shot", 22922, "ParalysisArrow", 1, 0.5f},
        {"poisoned shot", 22923, "PoisonArrow", 1, 1.0f},
        {"sleeping shot", 22924, "SleepArrow", 1, 0.5f},
        // Two arrows, two rolls, two hits.
        {"twin shot", 22925, "NormalArrow", 2, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The distance from the start of the array gives the case's index, which works only
        // because c is a reference into cases and not a copy. The poisoned shot has index 2, so
        // its archer stands at (0, 2) and its target at (3, 2), off the lines of the other shots.
        const int row = static_cast<int>(&c - cases);
        engine::GameObject& archer = Archer(0, row);
        engine::GameObject& target = PutEnemy(3, row, 10100);
        auto skill = Learn(archer, c.skill);
        auto use = Use(archer, skill, 3, row);
        ASSERT_TRUE(RunUntilSettled(use, 3.0f));
        EXPECT_TRUE(skill->done());
        clock().Advance(0.5f); // the flight
        // PhyAtk 50 x 100 %, spread 0.9 to 1.1, per arrow.
        const int dealt = 100 - HP(target);
        EXPECT_GE(dealt, 45 * c.arrows);
        EXPECT_LE(dealt, 55 * c.arrows);
        EXPECT_EQ(StuckIn(target, c.arrow), c.arrows) << "the arrows stick in the body";
        engine::GameObject* effect = EffectUnder(target, "HitArrow");
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(effect->transform().position().y - target.transform().position().y,
                    c.effectRise, 1e-4f);
        EXPECT_EQ(HP(archer), 100);
        clock().Advance(1.2f);
    }
}

// What an arrow does once it has hit, by its skill's row: it stays in the body, it is gone, or
// it is left where it fell.
TEST_F(BowSkills, AnArrowThatHitsStaysInTheBodyBreaksOrIsLeftByItsRow) {
    struct Case {
        const char* what;
        int skill;
        int stuck;
        // Arrows of the shot left in the scene, in the body or not.
        int left;
    };
    const Case cases[] = {
        {"sticks in the body", 22921, 1, 1},
        {"breaks on the hit", 22930, 0, 0},
        {"neither", 22931, 0, 1},
    };
    // Counts over the whole scene, including arrows that earlier cases left behind, so a single
    // reading says nothing about one shot.
    auto arrows = [this] {
        int count = 0;
        for (engine::GameObject* shot : engine().FindGameObjectsWithTag("Skill")) {
            count += shot->name == "NormalArrow" ? 1 : 0;
        }
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = static_cast<int>(&c - cases);
        engine::GameObject& archer = Archer(0, row);
        engine::GameObject& target = PutEnemy(3, row, 10100);
        // Taken before the shot so that only the difference counts. If the first case's arrow is
        // still there, the second case starts from 1 and must end at 1, a difference of 0.
        const int before = arrows();
        auto skill = Learn(archer, c.skill);
        auto use = Use(archer, skill, 3, row);
        ASSERT_TRUE(RunUntilSettled(use, 3.0f));
        clock().Advance(0.5f); // the flight
        EXPECT_LT(HP(target), 100) << "the arrow hit";
        EXPECT_EQ(StuckIn(target, "NormalArrow"), c.stuck);
        EXPECT_EQ(arrows() - before, c.left);
        clock().Advance(1.2f);
    }
}

TEST_F(BowSkills, ABowShotEndsAfterItsDrawWhetherOrNotTheArrowHasLanded) {
    // The game's own animation: with a bow in hand the shot's clip looses on "Shoot".
    engine::GameObject& archer = Animated(PutEnemy(0, 2, 10100));
    engine::Destroy(Part<InstantClips>(archer));
    clock().Step();
    auto& looks = Part<vm::RoguelikeAnimationController>(archer);
    looks.weaponNumberLeft = 4;
    looks.SetWeaponState(static_cast<int>(vm::Weapon::TWOHANDBOW));
    // The same weapon number goes to the controller and to the animator, so that both work from
    // one weapon.
    Part<engine::Animator>(archer).SetInteger("Weapon", 4);
    engine::GameObject& target = PutEnemy(3, 2, 10100);
    auto skill = Learn(archer, 22921);
    auto use = Use(archer, skill, 3, 2);
    // The use starts once the weapon is drawn.
    auto& attack = Part<vm::RoguelikeAttackController>(archer);
    // The bound of 300 frames keeps a use that never starts from hanging the test; the assertion
    // below then reports it.
    for (int frame = 0; frame < 300 && attack.runningSkill != skill; ++frame) {
        clock().Step();
    }
    ASSERT_EQ(attack.runningSkill, skill);
    // Read only once the skill is running, so the time spent drawing the weapon stays out of the
    // measured length.
    const float start = engine::Time::time();
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    // 0.01 + 0.1 + the bow's 0.75, then the 0.5 that ends every use.
    EXPECT_NEAR(engine::Time::time() - start, 1.36f, 0.05f);
    EXPECT_TRUE(skill->done());
    clock().Advance(0.5f);
    EXPECT_LT(HP(target), 100);
}

TEST_F(BowSkills, AShotAtAnEmptyTileLandsOnTheFloorAndStays) {
    engine::GameObject& archer = Archer(0, 2);
    auto skill = Learn(archer, 22929);
    auto use = Use(archer, skill, 3, 2);
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    clock().Advance(1.0f);
    // The lookup is by name alone, which is enough because this scene has had just one shot.
    engine::GameObject* arrow = engine().Find("NormalArrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->GetComponent<vm::ArrowController>()->landed());
    // Aimed 0.5 above the tile, it comes down on the floor near it.
    const engine::Vector3 tile = Node(3, 2).TilePosition();
    EXPECT_LT(engine::Vector3::Distance(arrow->transform().position(), tile), 1.5f);
    clock().Advance(5.0f);
    EXPECT_NE(engine().Find("NormalArrow"), nullptr) << "a missed arrow stays on the floor";
}

TEST_F(BowSkills, AShootBeforeTheCastLoosesAnArrowButDoesNotEndTheUse) {
    engine::GameObject& archer = Archer(0, 2);
    engine::GameObject& target = PutEnemy(3, 2, 10100);
    auto skill = Learn(archer, 22928);
    auto use = Use(archer, skill, 3, 2); // channels: not ready to act
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    // Called by hand, after the use has settled, to raise the shot without a cast. The skill must
    // stay not done, yet the arrow still has to deal damage.
    skill->Shoot();
    EXPECT_FALSE(skill->done());
    clock().Advance(0.5f);
    EXPECT_LT(HP(target), 100) << "the arrow flew all the same";
}

TEST_F(BowSkills, TheKissTakesTheLifeOfATargetMarkedFiveTimes) {
    struct Case {
        const char* what;
        int stacks; // of the mark on the target before the kiss (0: none)
        bool marked;
    };
    const Case cases[] = {
        {"unmarked", 0, false}, {"four marks", 4, false}, {"five marks", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = static_cast<int>(&c - cases);
        engine::GameObject& kisser = Animated(PutEnemy(0, row, 10100));
        Part<InstantClips>(kisser).clips["AttackTrigger"] = {"Atk"};
        engine::GameObject& target = PutEnemy(1, row, 10100);
        auto mark = db.FindStatusConfigData(ranged_test::MarkStatus);
        auto& held = Part<vm::RoguelikeStatusController>(target);
        // With 0 stacks no status is added at all, so the unmarked case tests a missing mark and
        // not an empty one.
        if (c.stacks > 0) {
            held.AddStatus(mark, nullptr, true);
            // Sets the count directly on the status just added, which is expected at the back of
            // the list.
            held.status.back()->data()->dynamicData->Stacks = c.stacks;
        }
        EXPECT_EQ(Held(target, ranged_test::MarkStatus), c.stacks);
        auto skill = Learn(kisser, 22926);
        auto use = Use(kisser, skill, 1, row);
        ASSERT_TRUE(RunUntilSettled(use, 3.0f));
        EXPECT_TRUE(skill->done());
        // Read before the clock moves on, to keep the kiss's own damage apart from what the mark
        // does later. If the kiss leaves 52 HP, four marks must still show 52 after the wait, and
        // five must show 0.
        const int afterKiss = HP(target);
        EXPECT_GE(100 - afterKiss, 45) << "the kiss hits as a shot";
        EXPECT_LE(100 - afterKiss, 55);
        EXPECT_EQ(EffectUnder(target, "DeathDebuff") != nullptr, c.marked);
        clock().Advance(1.6f);
        EXPECT_EQ(HP(target), c.marked ? 0 : afterKiss);
        EXPECT_EQ(Part<InstantClips>(target).deaths, 0)
            << "0 HP, but no death until its next damage";
        // Comes after the check on deaths, which must see only what the skill caused.
        Part<vm::RoguelikeCharacterController>(kisser).Dead(false);
        Part<vm::RoguelikeCharacterController>(target).Dead(false);
        clock().Advance(0.5f);
    }
}

TEST_F(BowSkills, RainingArrowsFallOnTheNineCellsAroundTheTarget) {
    // The centre is (4, 2), so the nine cells run from x 3 to 5 and y 1 to 3. The side at (5, 2)
    // and the corner at (3, 1) lie within them; (6, 2) is one cell too far.
    engine::GameObject& archer = Animated(PutEnemy(0, 2, 10100));
    engine::GameObject& centre = PutEnemy(4, 2, 10100);
    engine::GameObject& side = PutEnemy(5, 2, 10100);
    engine::GameObject& corner = PutEnemy(3, 1, 10100);
    engine::GameObject& outside = PutEnemy(6, 2, 10100);
    auto skill = Learn(archer, 22927);
    auto use = Use(archer, skill, 4, 2);
    ASSERT_TRUE(RunUntilSettled(use, 5.0f));
    clock().Advance(2.0f);
    for (engine::GameObject* hit : {&centre, &side, &corner}) {
        EXPECT_EQ(StuckIn(*hit, "NormalArrow"), 1) << hit->transform().position().x;
        EXPECT_LT(HP(*hit), 100);
    }
    EXPECT_EQ(HP(outside), 100);
    EXPECT_EQ(HP(archer), 100);
    int onTheFloor = 0;
    for (engine::GameObject* arrow : engine().FindGameObjectsWithTag("Skill")) {
        auto* flight = arrow->GetComponent<vm::ArrowController>();
        // Other objects may carry the tag without an ArrowController, hence the null check. Nine
        // arrows less the three stuck in bodies leaves 6, so a stuck arrow must not report itself
        // as landed.
        onTheFloor += flight != nullptr && flight->landed() ? 1 : 0;
    }
    EXPECT_EQ(onTheFloor, 6) << "the arrows that met nobody";
}

} // namespace
