/*
 * Puts characters into a scene built in code, steps the game clock by hand and compares promises,
 * animator parameters, poses and transforms with expected values. The fixture sets the resource
 * root, the clip table and a scripted random source before a test can make a character, and Make
 * then assembles one and runs a frame. A move hands back a promise; TimeToSettle steps the clock
 * until it settles and so measures the wait, while EventLog gathers the clip events. `events`
 * points at the log of the latest character, so a test must read it before it calls Make again.
 */
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCharacterController.h"
#include "dungeon/MapObject.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Look.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "skills/BasicSkill.h"
#include "skills/SkillCarrier.h"
#include "support/Harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every move of a character's animation component waits the time the rules give it, on game
// time, whether or not its clip raises its events; and the weapon in hand decides how an attack
// is played and how long it takes.

namespace {

using vm::RoguelikeAnimationController;
using Weapon = vm::Weapon;

// What the character's other components hear from its clips.
class EventLog : public engine::Component {
public:
    // Names in the order they came, repeats kept, so that a test can count how often one was
    // raised.
    std::vector<std::string> heard;
    void OnAnimationEvent(std::string_view name) override { heard.emplace_back(name); }
};

class AnimationControllerTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The old root is read before SetRoot replaces it; the destructor needs it to put the shared
    // setting back.
    AnimationControllerTest() {
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(VM_ASSET_DIR);
        engine::Animator::LoadClipTable("clips");
        random = std::make_shared<testing_support::ScriptedRandom>(7);
        scope = std::make_unique<testing_support::RandomScope>(random);
    }
    // The random scope ends first, then the table and the root are undone, the reverse of the
    // order in which they were set up. The clip table is cleared, not set back to an earlier one.
    ~AnimationControllerTest() override {
        scope.reset();
        engine::Animator::SetClipTable(nullptr);
        engine::Resources::SetRoot(previousRoot);
    }

    // `kind` names the object and selects the animator's kind, while `player` only sets the map
    // object's type, so the caller has to keep the two in agreement. Earlier characters are not
    // removed; a test that calls this in a loop gathers several in the scene.
    RoguelikeAnimationController& Make(const std::string& kind, bool player) {
        engine::GameObject& object = engine().CreateObject(kind);
        object.AddComponent<vm::MapObject>().roguelikeObjectType =
            player ? vm::MapObject::RoguelikeObjectType::Player
                   : vm::MapObject::RoguelikeObjectType::Boss;
        object.AddComponent<engine::Animator>().SetKind(kind);
        events = &object.AddComponent<EventLog>();
        auto& looks = object.AddComponent<RoguelikeAnimationController>();
        // One frame for the new components before a test touches them.
        clock().Step(0.01f);
        return looks;
    }

    // Game seconds until the promise settles, in steps of 10 ms (at most 4 s).
    float TimeToSettle(const engine::Promise<void>& promise) {
        float elapsed = 0;
        // The result is a whole number of steps, so it can pass the true wait by up to one step;
        // the callers' tolerance of 0.015 s is a step and a half. The 4 s limit ends the loop for
        // a promise that never settles, and the check below then fails. A promise already settled
        // gives 0 and no step is taken.
        while (promise.IsPending() && elapsed < 4.0f) {
            clock().Step(0.01f);
            elapsed += 0.01f;
        }
        EXPECT_FALSE(promise.IsPending());
        return elapsed;
    }

    std::filesystem::path previousRoot;
    std::shared_ptr<testing_support::ScriptedRandom> random;
    std::unique_ptr<testing_support::RandomScope> scope;
    EventLog* events = nullptr;
};

// Weapon number and hand numbers are separate inputs: SetWeaponState takes the first, and the
// hands are then written directly. With 9 in the right hand alone the draw is from 8 to 14 and the
// side is 2; with 8 and 9 in both hands it is from 1 to 3 with the dual trigger.
TEST_F(AnimationControllerTest, AnAttackIsPlayedAndTimedByTheWeaponInHand) {
    struct Case {
        const char* what;
        int weaponNumber; // taken in hand before the attack (-1 puts it away)
        int left, right;
        int preset;
        std::pair<int, int> drawn; // the clip-number draw, [min, max)
        int action;                // what the draw gives, or the preset
        const char* trigger;
        int side; // "AttackSide", 0 when untouched
        float wait;
    };
    // clang-format off
    const Case cases[] = {
        {"one-handed sword",     9, 0, 9, -1, {8, 15}, 12, "AttackTrigger",     2, 0.75f},
        {"dagger, same slot",    9, 0, 9, -1, {8, 15},  8, "AttackTrigger",     2, 0.75f},
        {"empty hands",          0, 0, 0, -1, {1, 4},   2, "AttackTrigger",     1, 1.0f},
        {"put away: unarmed",   -1, 0, 0, -1, {1, 4},   3, "AttackTrigger",     1, 1.0f},
        {"two-handed axe",       3, 0, 0, -1, {1, 6},   5, "AttackTrigger",     0, 1.5f},
        {"staff",                6, 0, 6, -1, {1, 6},   1, "AttackTrigger",     0, 1.0f},
        {"bow",                  4, 4, 0, -1, {1, 6},   4, "AttackTrigger",     0, 0.75f},
        {"two-handed sword, 11", 1, 1, 0, 11, {1, 11}, 11, "AttackTrigger",     0, 1.1f},
        {"two weapons",          9, 8, 9, -1, {1, 4},   2, "AttackDualTrigger", 0, 0.75f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoguelikeAnimationController& looks = Make("Player", true);
        looks.SetWeaponState(c.weaponNumber);
        looks.weaponNumberLeft = c.left;
        looks.weaponNumberRight = c.right;
        // Read before the attack, because the attack itself takes the character out of the relaxed
        // pose.
        const bool relaxed = looks.weapon == Weapon::RELAX;
        auto* animator = looks.animator.Get();
        // A marker: the 0 expected below for a relaxed character can then only come from a write
        // by the attack.
        animator->SetInteger("Weapon", 5);
        // Counted just before the attack, so that exactly one new request must be the attack's own
        // and back() is its range.
        const std::size_t before = random->IntRequests().size();
        // A preset does not save the draw, it only overrides the result: the case with preset 11
        // is fed 1, the lowest of its range, and must still play 11. Without a preset the number
        // fed is the action expected.
        random->PushInt(c.preset == -1 ? c.action : c.drawn.first);
        auto done = looks.SkillAttack(c.preset);
        ASSERT_EQ(random->IntRequests().size(), before + 1);
        EXPECT_EQ(random->IntRequests().back(), c.drawn);
        EXPECT_EQ(animator->GetInteger("Action"), c.action);
        EXPECT_EQ(animator->GetInteger("AttackSide"), c.side);
        if (relaxed) {
            EXPECT_EQ(animator->GetInteger("Weapon"), 0) << "leaving the relaxed pose";
            EXPECT_EQ(looks.weapon, Weapon::UNARMED);
        }
        // Read before the clock moves, in the state the call left.
        EXPECT_TRUE(animator->GetTrigger(c.trigger));
        EXPECT_NEAR(TimeToSettle(done), c.wait, 0.015f);
    }
}

// Each move runs twice, once with its events and once with them dropped, and the same wait is
// expected both times. A skill waiting on a move therefore goes on even if the clip stays silent.
TEST_F(AnimationControllerTest, EveryMoveResolvesAfterItsWaitWithAndWithoutItsClipEvents) {
    struct Move {
        const char* what;
        const char* kind;
        // A callable, so that moves with different names and arguments fit one table.
        std::function<engine::Promise<void>(RoguelikeAnimationController&)> act;
        float wait;
        std::vector<std::string> events; // what a waiting skill needs, before the wait ends
    };
    using A = RoguelikeAnimationController;
    const Move moves[] = {
        {"attack", "Player", [](A& a) { return a.Attack(); }, 1.0f, {"Hit"}},
        {"interact", "Player", [](A& a) { return a.Interact(); }, 0.8f, {"Hit"}},
        {"attack spell", "Player", [](A& a) { return a.Cast(1, "attack", -1); }, 0.1f, {}},
        {"buff pose", "Player", [](A& a) { return a.Cast(4, "buff", 1); }, 0.1f, {}},
        {"hit reaction", "Player", [](A& a) { return a.GetHit(); }, 0.5f, {}},
        {"death", "Player", [](A& a) { return a.Death(); }, 0.3f, {}},
        {"revival", "Player", [](A& a) { return a.Revive(); }, 0.5f, {}},
        {"alert", "Player", [](A& a) { return a.Alert(); }, 0.5f, {}},
        {"effect", "Player", [](A& a) { return a.PlayEffectWait("FX/None"); }, 0.3f, {}},
        {"boss strike", "Boss", [](A& a) { return a.BossAttack(); }, 0.56f, {"Hit"}},
        {"boss summons", "Boss", [](A& a) { return a.BossSkill(); }, 0.792f, {"Shoot"}},
        {"boss area cast", "Boss", [](A& a) { return a.BossSkill2(); }, 0.792f, {"Hit"}},
        {"boss jump", "Boss", [](A& a) { return a.BossSkill3(); }, 0.96f, {"Hit", "Shoot"}},
        {"boss fourth", "Boss", [](A& a) { return a.BossSkill4(); }, 1.0f, {"Shoot"}},
        {"boss fifth, wind-up", "Boss", [](A& a) { return a.BossSkill5(); }, 0.68f, {}},
        {"boss fifth, run", "Boss", [](A& a) { return a.BossSkill5P2(); }, 0.4f, {}},
        {"boss fifth, strike", "Boss", [](A& a) { return a.BossSkill5P3(); }, 1.1f, {"Hit"}},
    };
    for (const Move& move : moves) {
        // A new character for each pass gives an empty log and an animator with no dropped events
        // from the pass before.
        for (bool dropped : {false, true}) {
            SCOPED_TRACE(std::string(move.what) + (dropped ? ", events dropped" : ""));
            A& looks = Make(move.kind, std::string(move.kind) == "Player");
            looks.SetWeaponState(0);
            if (dropped) {
                for (const auto& name : move.events) {
                    looks.animator.Get()->DropEvent(name);
                }
            }
            auto done = move.act(looks);
            EXPECT_NEAR(TimeToSettle(done), move.wait, 0.015f);
            for (const auto& name : move.events) {
                // Counted once the promise has settled, so an event that came later than the wait
                // would be missed here. Exactly 1 also rules out an event raised twice.
                const auto count = std::count(events->heard.begin(), events->heard.end(), name);
                EXPECT_EQ(count, dropped ? 0 : 1) << name;
            }
        }
    }
}

using A = RoguelikeAnimationController;

TEST_F(AnimationControllerTest, CastsHoldAPoseThatAnEmptySideEnds) {
    A& looks = Make("Player", true);
    looks.SetWeaponState(0);
    auto* animator = looks.animator.Get();
    looks.Cast(0, "buff", 1);
    EXPECT_TRUE(looks.isCasting) << "no pose held: side 0 starts one";
    EXPECT_EQ(animator->GetInteger("LeftRight"), 0);
    EXPECT_EQ(animator->GetInteger("Action"), 1);
    // The second cast has the same arguments as the first, so writing 0 and 1 again would go
    // unnoticed. The 9s make such a write visible.
    animator->SetInteger("LeftRight", 9);
    animator->SetInteger("Action", 9);
    looks.Cast(0, "buff", 1);
    EXPECT_FALSE(looks.isCasting);
    EXPECT_TRUE(animator->GetTrigger("CastEndTrigger"));
    EXPECT_EQ(animator->GetInteger("LeftRight"), 9) << "ending a pose sets nothing else";
    EXPECT_EQ(animator->GetInteger("Action"), 9);
    // Side 4 follows the hands: only the right holding gives 1.
    looks.weaponNumberRight = 6;
    // The pose ended above, so this cast starts with none held.
    looks.Cast(4, "AOE", 2);
    EXPECT_EQ(animator->GetInteger("LeftRight"), 1);
    EXPECT_EQ(animator->GetInteger("Action"), 4);
}

// The pairs are left hand, then right: a bow gives 4 on the left, a staff 6 on the right. An empty
// `{}` means the kind has no numbers at all, which differs from {0, 0}, the two empty hands of a
// player without a weapon.
TEST_F(AnimationControllerTest, WeaponNumbersComeFromThePlayersWeaponKind) {
    using K = vm::UIItemSubType;
    struct Case {
        std::optional<K> kind;
        std::optional<std::pair<int, int>> numbers;
    };
    const Case cases[] = {
        {K::SingleHandSword, {{0, 9}}},
        {K::Dagger, {{0, 9}}},
        {K::TwoHandSword, {{1, 0}}},
        {K::Bow, {{4, 0}}},
        {K::Spear, {{0, 2}}},
        {K::Staff, {{0, 6}}},
        {std::nullopt, {{0, 0}}},
        {K::Mace, {}},
        {K::DualSword, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vm::PlayerWeaponNumbers(c.kind), c.numbers)
            << (c.kind ? static_cast<int>(*c.kind) : 0);
    }
    // Only a player takes them; others keep their template's.
    A& boss = Make("Boss", false);
    // Both characters start from 9, so that a reset by the null item shows: the boss keeps its 9,
    // the player drops to 0.
    boss.weaponNumberRight = 9;
    boss.SetWeaponItem(nullptr);
    EXPECT_EQ(boss.weaponNumberRight, 9);
    A& player = Make("Player", true);
    player.weaponNumberRight = 9;
    player.SetWeaponItem(nullptr);
    EXPECT_EQ(player.weaponNumberRight, 0);
}

TEST_F(AnimationControllerTest, DrawingWeaponsTakesASecondPerHandOnceAndHoldsTheInput) {
    A& looks = Make("Player", true);
    // The character's mode (peace or battle) is its root's.
    looks.characterController =
        &looks.gameObject().AddComponent<vm::RoguelikeCharacterController>();
    // A number in each hand makes two draws of one second, 2 s in all.
    looks.weaponNumberLeft = 8;
    looks.weaponNumberRight = 9;
    auto first = looks.ShowWeapon();
    EXPECT_FALSE(looks.canAction());
    // This second covers the first hand; TimeToSettle then measures about one more, and the 1.0 is
    // added back to compare the total.
    clock().Step(1.0f);
    EXPECT_FALSE(looks.canAction()) << "the second hand is still drawing";
    EXPECT_NEAR(TimeToSettle(first) + 1.0f, 2.0f, 0.02f);
    EXPECT_TRUE(looks.canAction());
    EXPECT_EQ(looks.weapon, Weapon::ARMED);
    // No clock step is needed: with the weapons already drawn, the promise comes back resolved.
    EXPECT_TRUE(looks.ShowWeapon().IsResolved()) << "already drawn";
}

TEST_F(AnimationControllerTest, PoseFamiliesFollowTheWeaponNumberTakenInHand) {
    struct Case {
        int number;
        int leftWeapon, rightWeapon; // the animator's hands
        Weapon expected;
    };
    const Case cases[] = {
        {0, 0, 0, Weapon::UNARMED},     {3, 0, 0, Weapon::TWOHANDAXE}, {6, 0, 0, Weapon::STAFF},
        {-1, 0, 0, Weapon::RELAX},      {9, 0, 9, Weapon::ARMED},      {19, 0, 0, Weapon::ARMED},
        {9, 7, 9, Weapon::ARMEDSHIELD}, {7, 7, 0, Weapon::SHIELD},     {18, 0, 0, Weapon::RIFLE},
        {42, 0, 0, Weapon::STAFF}, // unknown: unchanged
    };
    A& looks = Make("Player", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The character is shared by all rows, so each starts from a known family. The unknown
        // number 42 must leave this value standing.
        looks.weapon = Weapon::STAFF;
        // The hands have to be set before the call, since they help decide the family: number 9
        // gives ARMED with hands 0 and 9, but ARMEDSHIELD with 7 and 9.
        looks.animator.Get()->SetInteger("LeftWeapon", c.leftWeapon);
        looks.animator.Get()->SetInteger("RightWeapon", c.rightWeapon);
        looks.SetWeaponState(c.number);
        EXPECT_EQ(looks.weapon, c.expected);
    }
}

TEST_F(AnimationControllerTest, TheMovesReadOnScreenAndComeBackToRest) {
    A& looks = Make("Player", true);
    engine::GameObject& self = looks.gameObject();
    auto& look = self.AddComponent<engine::Look>();
    looks.SetWeaponState(0);
    // Taken before the first move, as the place the swing must return to.
    const engine::Vector3 rest = self.transform().position();
    const engine::Vector3 ahead = self.transform().forward();

    // The swing reaches toward what the character faces by the time the blow lands, and is
    // back before the move's wait is over.
    auto swing = looks.Attack();
    // Just past the end of the outward part, where the body is near its farthest point. Only the
    // part of the movement along `ahead` counts, and 0.8 of the distance leaves room for the way
    // back having begun.
    clock().Advance(A::LungeDelaySeconds + A::LungeOutSeconds + 0.02f);
    const engine::Vector3 reach = self.transform().position() - rest;
    EXPECT_GT(engine::Vector3::Dot(reach, ahead), A::LungeDistance * 0.8f);
    ASSERT_TRUE(RunUntilSettled(swing, 2.0f));
    EXPECT_LT((self.transform().position() - rest).magnitude(), 1e-4f);

    // A hit flashes and the look comes back.
    looks.GetHit();
    // Early in the flash the alpha is below 0.6; after 0.37 s in all it must be full again.
    clock().Advance(0.07f);
    EXPECT_LT(look.GetAlpha(), 0.6f);
    clock().Advance(0.3f);
    EXPECT_FLOAT_EQ(look.GetAlpha(), 1.0f);

    // A death leaves a faded body; a revival brings it back at full size.
    const engine::Vector3 size = self.transform().localScale();
    ASSERT_TRUE(RunUntilSettled(looks.Death(), 1.0f));
    clock().Advance(0.05f);
    EXPECT_NEAR(look.GetAlpha(), A::BodyAlpha, 0.01f);
    // The body shrinks within the call itself, so the smaller size is checked before any time
    // passes.
    auto risen = looks.Revive();
    EXPECT_LT(self.transform().localScale().x, size.x);
    ASSERT_TRUE(RunUntilSettled(risen, 1.0f));
    clock().Advance(0.05f);
    EXPECT_NEAR(self.transform().localScale().x, size.x, 1e-3f);
    EXPECT_NEAR(look.GetAlpha(), 1.0f, 1e-3f);
}

// A skill with nothing aimed at, for the effects it hands to what it spawns.
struct AimlessSkill : vm::BasicSkill {
    // The result is of no interest here; the test only needs a skill whose address it can
    // recognise on the carrier.
    vm::SkillResult Apply(engine::GameObject&) override { return {}; }
};

TEST_F(AnimationControllerTest, SkillEffectsStartAtTheirAnchorCarryTheSkillAndEndOnTime) {
    // The template carries a SkillCarrier, so that the effect has a place to receive the skill.
    engine().templates().Register(
        "FX/TestBolt", [](engine::GameObject& object) { object.AddComponent<vm::SkillCarrier>(); });
    A& looks = Make("Player", true);
    engine::GameObject& hand = engine().CreateObject("castL", &looks.transform());
    // Away from the character's own position, so that an effect started at the wrong anchor would
    // be noticed.
    hand.transform().SetPosition(engine::Vector3(0.3f, 1.0f, 0.2f));
    looks.castL = &hand;
    AimlessSkill skill;

    // Looks the effect up afresh each time, since it appears and vanishes during the test; null
    // means there is none.
    auto find = [&]() -> engine::GameObject* {
        return engine().FindWithTag("Bolt");
    };
    // Delay 0.2 s and duration 0.3 s: nothing at 0.1 s, the bolt at 0.25 s, and the promise
    // settles at 0.5 s.
    auto shown = looks.AnimateParticleResource(
        "FX/TestBolt", skill, vm::ParticlePositionType::LEFT_HAND, "Bolt", 0.2f, 0.3f);
    clock().Advance(0.1f);
    EXPECT_EQ(find(), nullptr) << "not before its delay";
    clock().Advance(0.15f);
    engine::GameObject* bolt = find();
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetComponent<vm::SkillCarrier>()->skill, &skill);
    EXPECT_LT((bolt->transform().position() - hand.transform().position()).magnitude(), 1e-4f);
    EXPECT_NEAR(TimeToSettle(shown) + 0.25f, 0.5f, 0.02f);
    // One more step after the promise before the effect is expected to be gone.
    clock().Step(0.01f);
    EXPECT_EQ(find(), nullptr) << "gone when its time is up";

    // A duration of 0 leaves it in the scene.
    auto stays = looks.AnimateParticleResource("FX/TestBolt", skill,
                                               vm::ParticlePositionType::FRONT, "Bolt", 0, 0);
    ASSERT_TRUE(RunUntilSettled(stays, 0.5f));
    // The first bolt is already gone, so the one found after this second can only be the lasting
    // one.
    clock().Advance(1.0f);
    EXPECT_NE(find(), nullptr);
}

} // namespace
