/*
 * Exercises the weapon switching of one character, checking the animator's integers and triggers,
 * the weapon models' visibility and the left hand's reach weights as time passes. The fixture
 * builds a fully equipped character and holds on to its components, and each test starts a switch,
 * raises the clip's event by hand and moves the clock in 0.01 s frames. A switch runs as a routine
 * across those frames, so a check made right after the call sees its starting values, and later
 * checks see what the event and the elapsed time have added. Times in the tests therefore count
 * from the switch call, summed over the runs in between.
 */
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeIKHands.h"
#include "actors/RoguelikeWeaponController.h"
#include "dungeon/MapObject.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Look.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "foundation/Looks.h"
#include "support/Harness.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// Weapons drawn and put away on a character with its animator and weapon models: which
// parameters the animator holds when, when each model shows, where the left hand reaches. The
// clip's "WeaponSwitch" event is raised by the test, so its moment is the test's to choose.

namespace {

using vm::RoguelikeWeaponController;
using Weapon = vm::Weapon;
using testing_support::LogCapture;

// The look table is static, so the constructor loads it and the destructor clears it to keep one
// test's looks out of the next. Within the constructor the order matters: looks and their
// templates are registered before the character is created, and the object has its type and
// animator before the controllers that work with them are added.
class WeaponControllerTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    WeaponControllerTest() {
        // The clip table is static too; clearing it keeps a table set elsewhere from bringing its
        // own clip timings into these tests.
        engine::Animator::SetClipTable(nullptr);
        std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/looks.json");
        std::stringstream text;
        text << in.rdbuf();
        vm::Looks::Load(text.str());
        vm::Looks::RegisterTemplates(engine().templates());
        engine::GameObject& object = engine().CreateObject("Fighter");
        object.AddComponent<vm::MapObject>().roguelikeObjectType =
            vm::MapObject::RoguelikeObjectType::Player;
        animator = &object.AddComponent<engine::Animator>();
        animator->SetKind("Player");
        looks = &object.AddComponent<vm::RoguelikeAnimationController>();
        weapons = &RoguelikeWeaponController::AddTo(object);
        // The fixture adds no hands component itself, so one must be on the object by the time
        // AddTo has returned.
        hands = object.GetComponent<vm::RoguelikeIKHands>();
        // One frame passes before the test body, so that a test starts from a character that has
        // already been through an update.
        clock().Step(0.01f);
    }
    ~WeaponControllerTest() override { vm::Looks::Clear(); }

    int Int(const char* name) const { return animator->GetInteger(name); }
    // A number without a model counts as hidden rather than failing, so loops may ask about any
    // weapon number.
    bool Shown(int weapon) const {
        engine::GameObject* model = weapons->Model(weapon);
        return model != nullptr && model->activeSelf();
    }
    // The clip reaches its switch moment.
    void ClipEvent() { weapons->OnAnimationEvent("WeaponSwitch"); }
    void Run(float seconds) {
        // The small margin stops rounding in the summed t from adding a frame: Run(0.02f) steps at
        // t = 0 and t = 0.01, then ends because 0.02 is not below 0.0199.
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) {
            clock().Step(0.01f);
        }
    }

    // These point at components living on the fighter object and are filled in by the constructor;
    // the test owns none of them.
    engine::Animator* animator = nullptr;
    vm::RoguelikeAnimationController* looks = nullptr;
    RoguelikeWeaponController* weapons = nullptr;
    vm::RoguelikeIKHands* hands = nullptr;
};

TEST_F(WeaponControllerTest, ACharacterStartsWithEveryModelHiddenAndEachWeaponHasItsGlyph) {
    struct Case {
        int weapon;
        const char* glyph;
    };
    const Case cases[] = {{1, "†"}, {4, ")"},  {7, "]"},  {8, "/"},
                          {9, "/"}, {13, "-"}, {18, "="}, {19, "|"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        engine::GameObject* model = weapons->Model(c.weapon);
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->activeSelf());
        auto* look = model->GetComponent<engine::Look>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->text, c.glyph);
    }
    // Weapon 0 stands for an empty hand, so asking for its model gives null and callers have to
    // check.
    EXPECT_EQ(weapons->Model(0), nullptr);
    EXPECT_EQ(weapons->Model(20), nullptr) << "the two-handed pose without a model";
    // The left model sits at the left hand, the right at the right.
    EXPECT_LT(weapons->Model(8)->transform().localPosition().x, 0);
    EXPECT_GT(weapons->Model(9)->transform().localPosition().x, 0);
}

// The first four checks run before any frame has passed, so SwitchWeapon itself must set the
// parameters and the switching flag. The animator's pose number and the weapon number differ here:
// weapon 9 is drawn with pose 7, while RightWeapon and the controller's own field hold 9.
TEST_F(WeaponControllerTest, DrawingARightHandSwordFromNothing) {
    auto routine = weapons->SwitchWeapon(9);
    EXPECT_EQ(Int("WeaponSwitch"), 7);
    EXPECT_EQ(Int("LeftRight"), 2);
    EXPECT_TRUE(animator->GetTrigger("WeaponUnsheathTrigger"));
    EXPECT_TRUE(weapons->isWeaponSwitching);
    Run(0.2f);
    EXPECT_FALSE(Shown(9)) << "the model waits for the clip's moment";
    ClipEvent();
    // Two frames are enough for the waiting routine to notice the event and show the model.
    Run(0.02f);
    EXPECT_TRUE(Shown(9));
    EXPECT_FALSE(Shown(8));
    // This brings the total to 0.52 s, by which time the hand's number and the pose have been
    // written.
    Run(0.3f);
    EXPECT_EQ(Int("Weapon"), 7);
    EXPECT_EQ(Int("RightWeapon"), 9);
    EXPECT_EQ(weapons->rightWeapon, 9);
    EXPECT_EQ(looks->weapon, Weapon::ARMED);
    EXPECT_TRUE(RunUntilSettled(routine, 0.1f));
}

// Unlike the sword, a two-handed weapon drawn from nothing has its own number in Weapon at once.
// LeftWeapon follows later: still 0 at 0.5 s, and 4 at 0.8 s.
TEST_F(WeaponControllerTest, DrawingABowFromNothingLeavesTheHandAlone) {
    auto routine = weapons->SwitchWeapon(4);
    EXPECT_EQ(Int("WeaponSwitch"), 0);
    EXPECT_EQ(Int("Weapon"), 4);
    ClipEvent();
    Run(0.5f);
    EXPECT_TRUE(Shown(4));
    EXPECT_EQ(Int("LeftWeapon"), 0) << "not before 0.75 s";
    Run(0.3f);
    EXPECT_EQ(Int("LeftWeapon"), 4);
    EXPECT_EQ(looks->weapon, Weapon::TWOHANDBOW);
    EXPECT_EQ(hands->leftHandPositionWeight, 0.0f) << "4 is not a weapon the hand reaches for";
    EXPECT_TRUE(RunUntilSettled(routine, 0.1f));
}

// Follows the reach weight up and down again. Both weights rise linearly, so at 1.0 s the value is
// (1.0 - 0.5) / 1 = 0.5, and at 1.6 s it has stopped at 1. Putting the sword away takes the hand
// off before the model disappears.
TEST_F(WeaponControllerTest, TheLeftHandBlendsOntoATwoHandedSwordsGripAndOffWhenPutAway) {
    weapons->SwitchWeapon(1);
    ClipEvent();
    struct Sample {
        float at; // seconds since the draw
        float weight;
    };
    // From 0.5 s over 1 s.
    const Sample on[] = {{0.4f, 0.0f}, {1.0f, 0.5f}, {1.3f, 0.8f}, {1.6f, 1.0f}};
    float now = 0;
    for (const Sample& s : on) {
        // Sample times are absolute, so only the difference from the previous one is run.
        Run(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        // One frame moves the weight by 0.01, so the tolerance allows for three frames of lag.
        EXPECT_NEAR(hands->leftHandPositionWeight, s.weight, 0.03f);
        EXPECT_NEAR(hands->leftHandRotationWeight, s.weight, 0.03f);
    }
    // The grip is the first child of the weapon model, and the hand must be attached to that very
    // object.
    engine::GameObject* grip = &weapons->Model(1)->transform().children().front()->gameObject();
    EXPECT_EQ(hands->attachLeft.Get(), grip);
    // The animator's goal and the hand object sit on the grip.
    Run(0.02f);
    using Goal = engine::AvatarIKGoal;
    EXPECT_NEAR(animator->GetIKPositionWeight(Goal::LeftHand), 1.0f, 1e-4f);
    const engine::Vector3 goal = animator->GetIKPosition(Goal::LeftHand);
    const engine::Vector3 at = grip->transform().position();
    EXPECT_NEAR(goal.x, at.x, 1e-4f);
    EXPECT_NEAR(goal.z, at.z, 1e-4f);
    EXPECT_NEAR(hands->leftHandObj->transform().position().x, at.x, 1e-4f);
    EXPECT_TRUE(hands->leftHandObj->activeSelf()) << "the hand shows while it holds the grip";
    EXPECT_EQ(looks->weapon, Weapon::TWOHANDSWORD);

    weapons->SwitchWeapon(-1);
    Run(0.1f);
    // Here a frame moves the weight by 0.01 / 0.2 = 0.05, hence the wider tolerance than during
    // the blend on.
    EXPECT_NEAR(hands->leftHandPositionWeight, 0.5f, 0.06f) << "off at once, over 0.2 s";
    Run(0.12f);
    EXPECT_EQ(hands->leftHandPositionWeight, 0.0f);
    // The event is raised only now, at 0.22 s, which shows that letting go of the grip does not
    // wait for it.
    ClipEvent();
    Run(0.4f);
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(hands->leftHandObj->activeSelf());
    EXPECT_EQ(looks->weapon, Weapon::RELAX);
}

// One call runs two switches in sequence, and each waits for an event of its own, so ClipEvent is
// raised twice. At 0.6 s both hands are empty, at 1.1 s the draw has not begun, and at 1.25 s
// LeftRight shows that it has.
TEST_F(WeaponControllerTest, FromATwoHandedSwordToARightHandSwordPutsAwayThenDraws) {
    weapons->SwitchWeapon(1);
    ClipEvent();
    Run(1.0f);
    ASSERT_EQ(weapons->leftWeapon, 1);
    weapons->SwitchWeapon(9);
    ClipEvent();
    Run(0.6f);
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(weapons->leftWeapon, 0);
    EXPECT_EQ(weapons->rightWeapon, 0);
    Run(0.5f);
    EXPECT_EQ(Int("RightWeapon"), 0) << "the draw starts 1.2 s after the put-away";
    Run(0.15f);
    EXPECT_EQ(Int("LeftRight"), 2);
    // This second event belongs to the draw, which started about 0.05 s earlier.
    ClipEvent();
    Run(0.55f);
    EXPECT_TRUE(Shown(9));
    EXPECT_EQ(Int("RightWeapon"), 9);
    EXPECT_EQ(looks->weapon, Weapon::ARMED);
}

// With empty hands the sheathing trigger is still set and the routine still runs through. Weapon
// ends at -1, the relaxed pose, and not at 0.
TEST_F(WeaponControllerTest, PuttingAwayWithNothingDrawnRelaxes) {
    weapons->SwitchWeapon(-1);
    EXPECT_TRUE(animator->GetTrigger("WeaponSheathTrigger"));
    ClipEvent();
    Run(0.55f);
    EXPECT_EQ(Int("Weapon"), -1);
    EXPECT_EQ(looks->weapon, Weapon::RELAX);
}

// The folder depends on the number in the right hand alone, whichever hand that weapon normally
// belongs to: 8 is a left-hand sword and still sounds like a sword here.
TEST_F(WeaponControllerTest, TheHitSoundFollowsTheRightHand) {
    struct Case {
        int right;
        const char* folder;
    };
    // A bow in the left hand counts for nothing: nothing in the right is a punch.
    const Case cases[] = {{13, "Sounds/Sword/"},       {9, "Sounds/Sword/"},
                          {8, "Sounds/Sword/"},        {5, "Sounds/Bow/"},
                          {0, "Sounds/NormalAttack/"}, {4, "Sounds/NormalAttack/"},
                          {17, "Sounds/NormalAttack/"}};
    LogCapture quiet; // a missing sound file is logged and plays as nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        weapons->rightWeapon = c.right;
        // With the right hand empty the left holds bow 4, which must not bring up the bow folder.
        weapons->leftWeapon = c.right == 0 ? 4 : 0;
        const engine::AudioClip clip = weapons->GetWesponHitFX();
        if (clip) {
            // rfind with start 0 can match only at the beginning, so this asks whether the path
            // starts with the folder. If the file is absent the folder is looked for in the log
            // instead, and the test passes with or without the sound files.
            EXPECT_EQ(clip.path.rfind(c.folder, 0), 0u) << clip.path;
        } else {
            EXPECT_TRUE(quiet.Contains(c.folder)) << quiet.Dump();
        }
    }
}

// No event is raised at all. Half a second before the limit the model is still hidden; half a
// second after it the switch has finished as if the event had come, with a warning in the log, so
// a clip lacking the event cannot block later switches.
TEST_F(WeaponControllerTest, ASwitchWhoseClipNeverRaisesItsEventIsReleasedByTheWatchdog) {
    LogCapture log;
    weapons->SwitchWeapon(9);
    Run(RoguelikeWeaponController::SwitchWatchdogSeconds - 0.5f);
    EXPECT_FALSE(Shown(9));
    Run(1.0f);
    EXPECT_TRUE(Shown(9));
    EXPECT_FALSE(weapons->isWeaponSwitching);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "WeaponSwitch"));
}

TEST_F(WeaponControllerTest, TheTwoHandedPoseWithoutAModelHasNoGripToReachFor) {
    // Called directly, without a switch: with no grip to blend towards, the routine has to be
    // finished on return instead of running for its second.
    auto blend = hands->_BlendIK(true, 0.0f, 1.0f, RoguelikeWeaponController::NoModelTwoHanded);
    EXPECT_TRUE(blend.IsResolved());
    Run(1.5f);
    EXPECT_EQ(hands->leftHandPositionWeight, 0.0f);
    EXPECT_EQ(hands->leftHandRotationWeight, 0.0f);
    EXPECT_EQ(hands->attachLeft.Get(), nullptr);
    // The IK pass writes zero weights and reads no attach point.
    using Goal = engine::AvatarIKGoal;
    EXPECT_EQ(animator->GetIKPositionWeight(Goal::LeftHand), 0.0f);
    // Drawing it changes the pose and nothing of the hand.
    weapons->SwitchWeapon(20);
    ClipEvent();
    Run(1.0f);
    // A two-handed weapon is recorded under the left hand, even one that has no model.
    EXPECT_EQ(Int("LeftWeapon"), 20);
    EXPECT_EQ(hands->leftHandPositionWeight, 0.0f);
}

// The rows sit at the edges of the ranges. Each one-handed number is either left or right,
// two-handed numbers are neither, and 21 lies past the last weapon and belongs to no group, not
// even to the empty one. Left and right do not follow from odd and even: 7 is a left weapon, 9 a
// right one.
TEST_F(WeaponControllerTest, WeaponNumbersByGroup) {
    struct Case {
        int n;
        bool none, one, two, left, right;
    };
    // clang-format off
    const Case cases[] = {
        {-1, true,  false, false, false, false}, {0,  true,  false, false, false, false},
        {1,  false, false, true,  false, false}, {6,  false, false, true,  false, false},
        {7,  false, true,  false, true,  false}, {8,  false, true,  false, true,  false},
        {9,  false, true,  false, false, true},  {16, false, true,  false, true,  false},
        {17, false, true,  false, false, true},  {18, false, false, true,  false, false},
        {19, false, true,  false, false, true},  {20, false, false, true,  false, false},
        {21, false, false, false, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(RoguelikeWeaponController::IsNoWeapon(c.n), c.none);
        EXPECT_EQ(RoguelikeWeaponController::Is1HandedWeapon(c.n), c.one);
        EXPECT_EQ(RoguelikeWeaponController::Is2HandedWeapon(c.n), c.two);
        EXPECT_EQ(RoguelikeWeaponController::IsLeftWeapon(c.n), c.left);
        EXPECT_EQ(RoguelikeWeaponController::IsRightWeapon(c.n), c.right);
    }
}

TEST_F(WeaponControllerTest, TheAnimationControllersDrawAndPeaceGoThroughTheWeapons) {
    // The animation controller needs its character controller set before it is asked to show a
    // weapon.
    looks->characterController =
        &looks->gameObject().AddComponent<vm::RoguelikeCharacterController>();
    // ShowWeapon takes no argument; it draws what this field names.
    looks->weaponNumberRight = 9;
    auto drawn = looks->ShowWeapon();
    ClipEvent();
    ASSERT_TRUE(RunUntilSettled(drawn, 2.0f));
    EXPECT_TRUE(Shown(9));
    EXPECT_EQ(Int("RightWeapon"), 9);
    auto peace = looks->Peace();
    ClipEvent();
    ASSERT_TRUE(RunUntilSettled(peace, 2.0f));
    EXPECT_FALSE(Shown(9));
    EXPECT_EQ(looks->weapon, Weapon::RELAX);
}

TEST_F(WeaponControllerTest, PairsAndInstantSwitchesOfTheirTemplates) {
    struct Case {
        const char* what;
        bool dual, instant;
        int weapon;
        std::vector<int> shown;
        // The values expected afterwards. In leftRight, 2 stands for the right hand and 3 for
        // both; 0 is the value the loop resets it to.
        int left, right, leftRight;
    };
    // clang-format off
    const Case cases[] = {
        // A pair comes out together: both hands take it at once, both models at the event.
        {"a pair of swords",       true,  false, 8,  {8, 9},   8,  9, 3},
        {"a pair from its right",  true,  false, 11, {10, 11}, 10, 11, 3},
        // No sheathing clip: the next frame holds the weapon. A two-handed one leaves the
        // hands' side as it was.
        {"instant right dagger",   false, true,  13, {13},     0,  13, 2},
        {"instant two-handed axe", false, true,  3,  {3},      0,  0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one character, so every trace of the previous one is removed first:
        // models, the controller's own fields and the animator's copies of them. Without this the
        // axe case would find the dagger's LeftRight of 2 in place of 0.
        weapons->HideAllWeapons();
        weapons->leftWeapon = weapons->rightWeapon = 0;
        animator->SetInteger("Weapon", 0);
        animator->SetInteger("LeftWeapon", 0);
        animator->SetInteger("RightWeapon", 0);
        animator->SetInteger("LeftRight", 0);
        // Triggers stay set in these tests until they are reset, so one left by an earlier case
        // would spoil the trigger checks at the end of the loop.
        for (const char* trigger : {"WeaponUnsheathTrigger", "InstantSwitchTrigger"}) {
            animator->ResetTrigger(trigger);
        }
        weapons->dualSwitch = c.dual;
        weapons->instantWeaponSwitch = c.instant;
        auto routine = weapons->SwitchWeapon(c.weapon);
        if (c.instant) {
            // Read before any frame passes; the real number replaces the -2 later.
            EXPECT_EQ(Int("Weapon"), -2) << "a switch is starting";
        } else {
            ClipEvent();
        }
        Run(0.6f);
        EXPECT_TRUE(RunUntilSettled(routine, 0.5f));
        // Going through all the models also catches one shown by mistake, such as the other half
        // of a pair on a single draw.
        for (int n = 1; n <= 19; ++n) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), n) != c.shown.end();
            EXPECT_EQ(Shown(n), expected) << "model " << n;
        }
        EXPECT_EQ(weapons->leftWeapon, c.left);
        EXPECT_EQ(weapons->rightWeapon, c.right);
        EXPECT_EQ(Int("LeftRight"), c.leftRight);
        if (c.instant) {
            EXPECT_TRUE(animator->GetTrigger("InstantSwitchTrigger"));
            EXPECT_FALSE(animator->GetTrigger("WeaponUnsheathTrigger"));
        }
    }
}

} // namespace
