/*
 * Drives animators through a small clip table with a stepped clock and checks which events arrive,
 * in which frame and in what order. Each character gets an animator and a component that logs its
 * events; tests set triggers, bools and numbers, advance time and read the log. The clip table is
 * shared by all animators and set again before each fixture test. Later tests cover hand placement
 * passes, and the resting state in which an animator with no work skips frames until something
 * wakes it. The table's parser is tested apart from the fixture, on broken and on valid text.
 */
#include "engine/Animator.h"

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/PromiseTimer.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Animator;

constexpr const char* TestClips = R"({
  "Hero": {
    "speedParameter": "AnimationSpeed",
    "clips": {
      "AttackTrigger": [
        {"when": {"Weapon": [4, 5]}, "length": 0.7, "events": [{"name": "Shoot", "time": 0.4}]},
        {"when": {"Action": 11}, "length": 0.6, "events": [{"name": "Hit", "time": 0.3}]},
        {"length": 0.7, "events": [{"name": "Hit", "time": 0.35}, {"name": "Atk", "time": 0.25}]}
      ],
      "Moving": {"length": 0.6, "loop": true,
                 "events": [{"name": "FootR", "time": 0.15}, {"name": "FootL", "time": 0.45}]},
      "GetHitTrigger": {"length": 0.5, "events": [{"name": "Injured", "time": 0}]},
      "Skill5Hit": {"length": 0.5, "events": [{"name": "Hit", "time": 0.2}]}
    }
  },
  "Brute": {"extends": "Hero", "clips": {"GetHitTrigger": {"length": 0.4}}}
})";

// Writes down every animation event with the game time and frame it arrived in.
struct EventLog : engine::Component {
    struct Entry {
        std::string name;
        float time;
        long long frame;
    };
    std::vector<Entry> entries;
    void OnAnimationEvent(std::string_view name) override {
        // The name comes as a view, so it is copied into a string that outlives the call.
        entries.push_back({std::string(name), engine::Time::time(), engine::Time::frameCount()});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : entries) {
            names.push_back(e.name);
        }
        return names;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : entries) {
            n += e.name == name ? 1 : 0;
        }
        return n;
    }
};

// What a skill does: start the swing and a wait of the same length in one Update.
struct Swinger : engine::Component {
    engine::PromiseTimer timer;
    bool swingNow = false;
    float waitSeconds = 0;
    engine::Promise<void> wait;
    long long waitResolvedFrame = -1;
    void Update() override {
        // The timer moves on before a new wait is added, so the delta of the current frame is not
        // counted toward that wait. In the reverse order the wait would end up to a frame early
        // and miss the frame of the event.
        timer.Update(engine::Time::deltaTime());
        if (swingNow) {
            // Cleared at once, so one request gives one swing rather than a restart in each frame.
            swingNow = false;
            GetComponent<Animator>()->SetTrigger("AttackTrigger");
            wait = timer.WaitFor(waitSeconds);
            wait.Then([this] { waitResolvedFrame = engine::Time::frameCount(); });
        }
    }
};

// Waits for the clip's "Hit" the way the game's skills do.
struct HitWaiter : engine::Component {
    engine::Promise<void> hit;
    void OnAnimationEvent(std::string_view name) override {
        // A clip may raise "Hit" again after the wait is over. The pending check keeps the promise
        // from being resolved twice.
        if (name == "Hit" && hit.IsPending()) {
            hit.Resolve();
        }
    }
};

// A receiver that fails on any event, used to show that the receivers after it are still served.
struct Thrower : engine::Component {
    void OnAnimationEvent(std::string_view) override { throw std::runtime_error("receiver broke"); }
};

struct HandReacher : engine::Component, engine::IAnimatorIK {
    float weight = 0.25f;
    void OnAnimatorIK(Animator& animator) override {
        animator.SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, weight);
        // Twice the position weight, so a test can tell the two apart: 0.25 gives 0.5.
        animator.SetIKRotationWeight(engine::AvatarIKGoal::LeftHand, weight * 2);
        animator.SetIKPosition(engine::AvatarIKGoal::LeftHand, {1, 2, 3});
    }
    // Never settled, so the animator keeps running the pass and picks up a changed weight in the
    // next frame.
    bool IKSettled(const Animator&) const override { return false; }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is static state of the animator class. Setting it before each test keeps a
        // table from elsewhere from leaking in.
        Animator::SetClipTable(engine::AnimationClipTable::Parse(TestClips, "test-clips"));
    }

    // Points anim and log at the newest character, so a test with several must copy both before it
    // makes the next. The log is attached ahead of any receiver a test adds, which makes it the
    // first of them.
    engine::GameObject& MakeCharacter(const std::string& kind = "Hero") {
        auto& obj = eng.CreateObject("Knight");
        auto& animator = obj.AddComponent<Animator>();
        animator.SetKind(kind);
        log = &obj.AddComponent<EventLog>();
        anim = &animator;
        return obj;
    }

    // Must stay above eng, which is initialised from it; members are initialised in the order they
    // are declared.
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    Animator* anim = nullptr;
    EventLog* log = nullptr;
};

} // namespace

TEST_F(AnimatorTest, AnEventArrivesInTheFrameInWhichAWaitOfItsTimeEnds) {
    // The slow case makes each frame cover a tenth of the game time. An event tied to real time
    // instead of game time would miss the wait's frame here.
    for (float scale : {1.0f, 0.1f}) {
        SCOPED_TRACE(scale);
        auto& obj = MakeCharacter();
        auto& swinger = obj.AddComponent<Swinger>();
        fx.clock().Step(); // Start
        engine::Time::SetTimeScale(scale);
        // The same 0.35 s at which the fallback attack clip has its "Hit". Weapon and Action are
        // unset, so that is the variant that plays.
        swinger.waitSeconds = 0.35f;
        swinger.swingNow = true;
        fx.clock().Step();
        const float swingTime = engine::Time::time();
        // Gives one second of game time in both cases: 1 s of clock time at scale 1, and 10 s at
        // scale 0.1. That is more than the clip's 0.7 s.
        fx.clock().Advance(1.0f / scale);

        ASSERT_EQ(log->Count("Hit"), 1);
        // The second entry, because "Atk" at 0.25 has come first.
        const auto& hit = log->entries[1];
        ASSERT_EQ(hit.name, "Hit");
        EXPECT_EQ(hit.frame, swinger.waitResolvedFrame);
        // The event may come late by less than one scaled frame and not early. The small allowance
        // covers float rounding of the accumulated time.
        EXPECT_GE(hit.time - swingTime, 0.35f - 1e-5f);
        EXPECT_LT(hit.time - swingTime, 0.35f + fx.clock().frameSeconds() * scale);
        EXPECT_EQ(log->Names(), (std::vector<std::string>{"Atk", "Hit"}));
        EXPECT_EQ(anim->currentEntry(), "") << "a clip that is not looping ends after its length";
        // The scale is global, so it goes back to 1 before the next round makes its character.
        engine::Time::SetTimeScale(1);
        eng.Destroy(obj);
        fx.clock().Step();
    }
}

TEST_F(AnimatorTest, ATriggerSetAgainRestartsItsClip) {
    MakeCharacter();
    fx.clock().Step();
    anim->SetTrigger("AttackTrigger");
    fx.clock().Step();
    const float first = engine::Time::time();
    // Falls between the clip's two events at 0.25 and 0.35, so the first swing has given its "Atk"
    // and still owes its "Hit".
    fx.clock().Advance(0.3f); // past "Atk", short of "Hit"
    anim->SetTrigger("AttackTrigger");
    fx.clock().Step();
    const float second = engine::Time::time();
    fx.clock().Advance(1.0f);

    ASSERT_EQ(log->Count("Hit"), 1) << "the first swing was cut short before its Hit";
    EXPECT_EQ(log->Count("Atk"), 2);
    // The "Hit" is timed from the second trigger, which shows that playback began again at zero
    // instead of carrying on.
    EXPECT_NEAR(log->entries.back().time - second, 0.35f, fx.clock().frameSeconds());
    EXPECT_GT(second - first, 0.29f);
}

TEST_F(AnimatorTest, AMissingEventLeavesTheWaitPendingUntilOneIsRaisedByHand) {
    auto& obj = MakeCharacter();
    auto& waiter = obj.AddComponent<HitWaiter>();
    fx.clock().Step();
    // Removes the event from playback while the clip itself still runs. This imitates a clip that
    // lacks the event its skill waits for.
    anim->DropEvent("Hit");
    anim->SetTrigger("AttackTrigger");
    fx.clock().Advance(5.0f);
    EXPECT_TRUE(waiter.hit.IsPending())
        << "nothing but the watchdog of the rules may end this wait";
    EXPECT_EQ(log->Count("Atk"), 1) << "only the dropped event is missing";
    EXPECT_EQ(anim->currentEntry(), "");

    // Reaches the receivers inside the call, without a step, even though "Hit" is still being
    // dropped from playback.
    anim->RaiseEvent("Hit");
    EXPECT_TRUE(waiter.hit.IsResolved());

    anim->RestoreEvents();
    // The old promise is resolved and the waiter ignores such a promise, so a fresh pending one is
    // needed to see the next "Hit".
    waiter.hit = {};
    anim->SetTrigger("AttackTrigger");
    EXPECT_TRUE(fx.RunUntilSettled(waiter.hit, 1.0f));
}

TEST_F(AnimatorTest, TheClipFollowsTheParametersAndTheKindItExtends) {
    struct Case {
        const char* kind;
        int weapon;
        int action;
        const char* trigger;
        std::vector<std::string> events;
    };
    // Weapon 5 with Action 11 fits the first two variants, and the upper one gives "Shoot". Weapon
    // 7 fails the first, so Action 11 selects the second. The last row shows that an overriding
    // clip replaces the inherited one whole: "Injured" does not come through.
    const Case cases[] = {
        {"Hero", 0, 1, "AttackTrigger", {"Atk", "Hit"}},
        {"Hero", 4, 1, "AttackTrigger", {"Shoot"}},
        {"Hero", 5, 11, "AttackTrigger", {"Shoot"}}, // the first variant that fits wins
        {"Hero", 7, 11, "AttackTrigger", {"Hit"}},
        {"Hero", 0, 0, "GetHitTrigger", {"Injured"}},
        {"Brute", 4, 0, "AttackTrigger", {"Shoot"}}, // from the kind it extends
        {"Brute", 0, 0, "GetHitTrigger", {}},        // its own clip, without events
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.trigger + " Weapon " + std::to_string(c.weapon) +
                     " Action " + std::to_string(c.action));
        auto& obj = MakeCharacter(c.kind);
        fx.clock().Step();
        anim->SetInteger("Weapon", c.weapon);
        anim->SetInteger("Action", c.action);
        anim->SetTrigger(c.trigger);
        fx.clock().Step();
        // The current entry is the name of the trigger, whichever variant was chosen, so the
        // variants are told apart by their events below.
        EXPECT_EQ(anim->currentEntry(), c.trigger);
        // Longer than any attack or hit clip in the table, so all the events of the chosen clip
        // are in before they are compared.
        fx.clock().Advance(1.0f);
        EXPECT_EQ(log->Names(), c.events);
        eng.Destroy(obj);
        fx.clock().Step();
    }
}

TEST_F(AnimatorTest, ALoopingBoolClipRepeatsWhileOnAndComesBackAfterAnInterruption) {
    MakeCharacter();
    fx.clock().Step();
    anim->SetBool("Moving", true);
    // Two rounds of the 0.6 s loop put the steps at 0.15, 0.45, 0.75 and 1.05.
    fx.clock().Advance(1.2f); // two cycles
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"FootR", "FootL", "FootR", "FootL"}));

    log->entries.clear();
    anim->SetTrigger("GetHitTrigger");
    fx.clock().Step();
    EXPECT_EQ(anim->currentEntry(), "GetHitTrigger");
    // The hit lasts 0.5 s, so by now it has ended. The bool was left on throughout, and that is
    // what brings the loop back without being set again.
    fx.clock().Advance(0.6f);
    EXPECT_EQ(anim->currentEntry(), "Moving") << "still walking once the hit is over";
    // Just the first name is checked, since the resumed walk may already have added steps after
    // it.
    EXPECT_EQ(log->Names().front(), "Injured");

    anim->SetBool("Moving", false);
    fx.clock().Step();
    EXPECT_EQ(anim->currentEntry(), "");
    // Cleared after the step that stops the loop, so what is counted from here comes from an
    // animator that should be idle.
    log->entries.clear();
    fx.clock().Advance(1.0f);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(AnimatorTest, ABoolClipThatDoesNotLoopPlaysOncePerSwitch) {
    MakeCharacter();
    fx.clock().Step();
    anim->SetBool("Skill5Hit", true);
    // Time for six plays of the 0.5 s clip, of which one may happen.
    fx.clock().Advance(3.0f);
    EXPECT_EQ(log->Count("Hit"), 1) << "the bool stays on, the strike is not repeated";
    // Off and on again with no frame between still counts as a new switch, so the animator cannot
    // rely on comparing the value once per frame.
    anim->SetBool("Skill5Hit", false);
    anim->SetBool("Skill5Hit", true);
    fx.clock().Advance(1.0f);
    EXPECT_EQ(log->Count("Hit"), 2);
}

TEST_F(AnimatorTest, TheSpeedParameterScalesPlayback) {
    MakeCharacter();
    fx.clock().Step();
    // The parameter the kind names as its speedParameter. At 2 the "Hit" at 0.35 arrives after
    // 0.35 / 2 = 0.175 s, and the whole clip is over after 0.35 s.
    anim->SetFloat("AnimationSpeed", 2);
    anim->SetTrigger("AttackTrigger");
    fx.clock().Step();
    const float start = engine::Time::time();
    fx.clock().Advance(0.5f);
    ASSERT_EQ(log->Count("Hit"), 1);
    EXPECT_NEAR(log->entries.back().time - start, 0.175f, fx.clock().frameSeconds());

    // At speed 0 the trigger is still taken and the clip becomes current, but its time stands
    // still, so no event is reached and the clip does not end.
    anim->SetFloat("AnimationSpeed", 0);
    log->entries.clear();
    anim->SetTrigger("AttackTrigger");
    fx.clock().Advance(2.0f);
    EXPECT_EQ(log->Names(), (std::vector<std::string>{})) << "speed 0 holds the clip";
    EXPECT_EQ(anim->currentEntry(), "AttackTrigger");
}

TEST_F(AnimatorTest, ParametersAndTriggersWithoutAClip) {
    MakeCharacter();
    // Parameters that were never set read as 0 or false; asking for one is not an error.
    EXPECT_EQ(anim->GetInteger("Action"), 0);
    EXPECT_FALSE(anim->GetBool("Alert"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Velocity Z"), 0);
    anim->SetInteger("Action", 3);
    anim->SetFloat("Velocity Z", 1.5f);
    anim->SetBool("Alert", true);
    // The table has no clip for this trigger. It stays set over the frames until it is reset,
    // while one with a clip is cleared when the clip starts.
    anim->SetTrigger("Revive1Trigger");
    fx.clock().StepFrames(3);
    EXPECT_EQ(anim->GetInteger("Action"), 3);
    EXPECT_FLOAT_EQ(anim->GetFloat("Velocity Z"), 1.5f);
    EXPECT_TRUE(anim->GetBool("Alert"));
    EXPECT_TRUE(anim->GetTrigger("Revive1Trigger")) << "no clip consumed it";
    EXPECT_EQ(anim->currentEntry(), "");
    anim->ResetTrigger("Revive1Trigger");
    EXPECT_FALSE(anim->GetTrigger("Revive1Trigger"));

    anim->SetTrigger("AttackTrigger");
    fx.clock().Step();
    EXPECT_FALSE(anim->GetTrigger("AttackTrigger")) << "its clip consumed it";
}

TEST_F(AnimatorTest, ReceiversThatFailOrAreDisabledDoNotStopTheOthers) {
    auto& obj = MakeCharacter();
    // The order matters: the failing receiver and the disabled one sit between the two logs. The
    // last log gets its event only if the pass goes on beyond both.
    obj.AddComponent<Thrower>();
    auto& off = obj.AddComponent<EventLog>();
    off.SetEnabled(false);
    auto& after = obj.AddComponent<EventLog>();
    fx.clock().Step();
    anim->SetTrigger("GetHitTrigger");
    // "Injured" lies at time 0, so the frame that starts the clip also delivers it.
    fx.clock().Step();
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"Injured"}));
    EXPECT_EQ(after.Names(), (std::vector<std::string>{"Injured"}));
    EXPECT_TRUE(off.entries.empty());
    // The error names the event as well as the exception's own text, so a failing receiver can be
    // traced from the log.
    EXPECT_TRUE(fx.log().Contains(engine::LogLevel::Error, "OnAnimationEvent(\"Injured\")"));
    EXPECT_TRUE(fx.log().Contains(engine::LogLevel::Error, "receiver broke"));
}

TEST_F(AnimatorTest, AnInactiveAnimatorStandsStillAndStartsOverWhenBack) {
    auto& obj = MakeCharacter();
    fx.clock().Step();
    anim->SetTrigger("AttackTrigger");
    // Stops before either event of the clip, so a "Hit" in the log later on can come from nothing
    // but continued or fresh playback.
    fx.clock().Advance(0.1f);
    obj.SetActive(false);
    fx.clock().Advance(1.0f);
    EXPECT_EQ(log->Count("Hit"), 0);
    obj.SetActive(true);
    // Read without a step in between: the interrupted clip is already dropped, not waiting to
    // resume.
    EXPECT_EQ(anim->currentEntry(), "");
    anim->SetTrigger("AttackTrigger");
    fx.clock().Advance(1.0f);
    // One "Hit" from the new swing. An old swing that had resumed would have to be cut off to give
    // the same count, and the check above rules it out.
    EXPECT_EQ(log->Count("Hit"), 1);
}

TEST_F(AnimatorTest, AnUnknownKindIsReportedOnceAndPlaysNothing) {
    // A kind the table does not have. The character is still made, and the problem shows as a log
    // line instead of an exception.
    MakeCharacter("Hreo");
    fx.clock().Step();
    anim->SetTrigger("AttackTrigger");
    fx.clock().Step();
    anim->SetTrigger("AttackTrigger");
    fx.clock().Advance(1.0f);
    EXPECT_TRUE(log->entries.empty());
    // Two triggers are set over many frames and one error is expected, so the report is not
    // repeated for each attempt.
    EXPECT_EQ(fx.log().Count(engine::LogLevel::Error), 1u) << fx.log().Dump();
    EXPECT_TRUE(fx.log().Contains("the clip table has no kind 'Hreo'"));
}

TEST_F(AnimatorTest, TheIKPassRecordsTheGoalsItIsGiven) {
    auto& obj = MakeCharacter();
    auto& hands = obj.AddComponent<HandReacher>();
    fx.clock().Step();
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0.25f);
    EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(engine::AvatarIKGoal::LeftHand), 0.5f);
    EXPECT_EQ(anim->GetIKPosition(engine::AvatarIKGoal::LeftHand), (engine::Vector3{1, 2, 3}));
    // The receiver sets the left hand alone; a goal that nobody sets keeps weight 0.
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0);
    // The value lies above the range on purpose and must come back as 1 after the next pass.
    hands.weight = 3; // weights are fractions
    fx.clock().Step();
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 1);
}

TEST(AnimationClipTableTest, ABadTableIsRefusedWithWhereAndWhat) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"P": {"clips": {"A": {"lenght": 1}}}})", "t:1:34: P/A: unknown key \"lenght\""},
        {R"({"P": {"clips": {"A": {"events": []}}}})", "P/A: missing the key \"length\""},
        {R"({"P": {"clips": {"A": {"length": 0}}}})", "P/A: the length must be a positive number"},
        {R"({"P": {"clips": {"A": {"length": 0.5, "events": [{"name": "Hit", "time": 0.6}]}}}})",
         "P/A: the event \"Hit\" at 0.6"},
        {R"({"P": {"clips": {"A": {"length": 0.5, "events": [{"name": "", "time": 0.1}]}}}})",
         "an event needs a name"},
        {R"({"P": {"clips": {"A": [{"length": 1}, {"when": {"Action": 2}, "length": 1}]}}})",
         "P/A: this clip can never play"},
        {R"({"P": {"clips": {"A": {"when": {"Action": []}, "length": 1}}}})",
         "the list of values is empty"},
        {R"({"P": {"clips": {"A": {"when": {"Action": 1.5}, "length": 1}}}})",
         "expected a whole number"},
        {R"({"P": {"extends": "Q", "clips": {}}})", "P: extends the unknown kind \"Q\""},
        {R"({"P": {"extends": "Q"}, "Q": {"extends": "P"}})", "the kinds it extends form a loop"},
        {R"({"P": {}})", "P: a character kind needs \"clips\""},
        {R"([])", "the clip table is an object of character kinds"},
    };
    for (const auto& c : cases) {
        // Stays in place when Parse accepts the text, so the check then fails with a readable
        // message. An exception of a type other than JsonError is not caught here.
        std::string message = "(no error)";
        try {
            engine::AnimationClipTable::Parse(c.text, "t");
        } catch (const engine::JsonError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.text << "\n" << message;
    }
}

TEST(AnimationClipTableTest, CommentsAreAllowedAndEventsAreKeptInTimeOrder) {
    // Comments stand at each level, and none may turn up as a kind or a clip. Events are given as
    // B at 0.5, A at 0.2 and C at 0.5; sorting puts A first and keeps B before C, as equal times
    // stay in the order of the text.
    auto table = engine::AnimationClipTable::Parse(
        R"({"comment": "test", "P": {"comment": "x", "clips": {"comment": "y", "A": {"comment": "z", "length": 1,
            "events": [{"name": "B", "time": 0.5}, {"name": "A", "time": 0.2}, {"name": "C", "time": 0.5}]}}}})",
        "t");
    ASSERT_NE(table->Find("P"), nullptr);
    EXPECT_EQ(table->Kinds(), (std::vector<std::string>{"P"}));
    // Find asks this function for the value of a parameter by name. The clip has no condition, so
    // answering 0 to everything is enough.
    const auto* clip = table->Find("P")->Find("A", [](const std::string&) { return 0; });
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->events.size(), 3u);
    EXPECT_EQ(clip->events[0].name, "A");
    EXPECT_EQ(clip->events[1].name, "B");
    EXPECT_EQ(clip->events[2].name, "C");
}

// The animator keeps the receivers of its IK pass between frames: they must follow the
// object's components as they come, go and are switched off.
TEST_F(AnimatorTest, TheIKPassReachesTheReceiversTheObjectHasNow) {
    struct CountingReceiver : engine::Component, engine::IAnimatorIK {
        // Points to a counter owned by the test, which can still be read after the component is
        // destroyed. It must be set before the first pass, which writes through it.
        int* passes = nullptr;
        void OnAnimatorIK(Animator&) override { ++*passes; }
        bool IKSettled(const Animator&) const override { return false; }
    };
    int firstPasses = 0, secondPasses = 0;
    auto& obj = MakeCharacter();
    auto& first = obj.AddComponent<CountingReceiver>();
    first.passes = &firstPasses;
    fx.clock().Step();
    auto& second = obj.AddComponent<CountingReceiver>();
    second.passes = &secondPasses;
    fx.clock().Step();
    // The first receiver has had both steps; the second was added after one of them and has had
    // one.
    EXPECT_EQ(firstPasses, 2);
    EXPECT_EQ(secondPasses, 1) << "a receiver added between frames takes the next pass";
    second.SetEnabled(false);
    fx.clock().Step();
    EXPECT_EQ(secondPasses, 1);
    second.SetEnabled(true);
    // Counts up to the end: the first receiver gets passes 3 and 4, the last in the frame of its
    // Destroy. The second misses the frame in which it was disabled and gets the final two, which
    // makes 3.
    eng.Destroy(first);
    fx.clock().Step(); // still there in the frame of its Destroy
    fx.clock().Step();
    EXPECT_EQ(firstPasses, 4);
    EXPECT_EQ(secondPasses, 3);
}

// An animator with nothing to play and only settled receivers rests out of the frames; what
// gives it work brings it back as if it had been advanced all along.
namespace {

struct SettledReceiver : engine::Component, engine::IAnimatorIK {
    int* passes = nullptr;
    void OnAnimatorIK(Animator&) override { ++*passes; }
    // Tells the animator that a further pass would change nothing, which allows it to rest once no
    // clip is playing.
    bool IKSettled(const Animator&) const override { return true; }
};

// Sets a trigger on another animator when its own clip raises "Hit".
struct Relay : engine::Component {
    Animator* target = nullptr;
    void OnAnimationEvent(std::string_view name) override {
        // The target stays null until a test links it, and the check lets the relay exist without
        // one.
        if (name == "Hit" && target != nullptr) {
            target->SetTrigger("GetHitTrigger");
        }
    }
};

} // namespace

TEST_F(AnimatorTest, AnAnimatorWithNothingToDoRestsUntilGivenWork) {
    auto& obj = MakeCharacter();
    int settled = 0, unsettled = 0;
    obj.AddComponent<SettledReceiver>().passes = &settled;
    fx.clock().Step();
    EXPECT_TRUE(anim->resting());
    fx.clock().Step();
    EXPECT_EQ(settled, 1) << "one pass, then rest";
    anim->SetTrigger("GetHitTrigger");
    // Waking happens in the SetTrigger call itself, not in the next frame, so the step that
    // follows can already play the clip.
    EXPECT_FALSE(anim->resting());
    fx.clock().Step();
    EXPECT_EQ(log->Names(), (std::vector<std::string>{"Injured"}));
    // The event comes in the very frame of that step; having rested costs no delay.
    EXPECT_EQ(log->entries[0].frame, engine::Time::frameCount());
    fx.clock().Advance(1);
    EXPECT_TRUE(anim->resting()) << "the clip over";
    // The animator ran passes while the clip played. How many is not the point here, so the count
    // becomes the baseline for the single pass that WakeIKPass asks for.
    const int passes = settled;
    anim->WakeIKPass();
    fx.clock().Step();
    EXPECT_EQ(settled, passes + 1);
    // A receiver added to the object takes the next pass, and keeps the animator awake.
    struct Counting : engine::Component, engine::IAnimatorIK {
        int* passes = nullptr;
        void OnAnimatorIK(Animator&) override { ++*passes; }
        bool IKSettled(const Animator&) const override { return false; }
    };
    // Adding the component is all that is done; no wake call follows. Both steps must reach it,
    // and since it never settles the animator cannot rest afterwards.
    obj.AddComponent<Counting>().passes = &unsettled;
    fx.clock().Step();
    fx.clock().Step();
    EXPECT_EQ(unsettled, 2);
    EXPECT_FALSE(anim->resting());
}

// A trigger that an event of one animator sets on a resting one is taken in the same frame when
// the resting one comes later in the order of the animators, and in the next when earlier.
TEST_F(AnimatorTest, ATriggerSetOnARestingAnimatorDuringTheFramesAnimationIsTakenInOrder) {
    for (bool targetFirst : {false, true}) {
        SCOPED_TRACE(targetFirst);
        engine::GameObject* targetObject = nullptr;
        EventLog* targetLog = nullptr;
        Animator* targetAnim = nullptr;
        // MakeCharacter overwrites the fixture's log and anim, so the target's own are copied
        // here. The striker's animator is copied below for the same reason, before the target can
        // be made after it.
        auto makeTarget = [&] {
            targetObject = &MakeCharacter();
            targetLog = log;
            targetAnim = anim;
        };
        if (targetFirst) {
            makeTarget();
        }
        auto& striker = MakeCharacter();
        Animator* strikerAnim = anim;
        if (!targetFirst) {
            makeTarget();
        }
        striker.AddComponent<Relay>().target = targetAnim;
        fx.clock().Step();
        // Gives both animators frames without work, so that the target is at rest before the
        // striker swings. The assertion below confirms it.
        fx.clock().Step();
        ASSERT_TRUE(targetAnim->resting());
        strikerAnim->SetTrigger("AttackTrigger");
        fx.clock().Advance(1);
        const EventLog& strikes = *striker.GetComponent<EventLog>();
        ASSERT_EQ(strikes.Count("Hit"), 1);
        ASSERT_EQ(targetLog->Names(), (std::vector<std::string>{"Injured"}));
        const long long hitFrame = strikes.entries[1].frame; // after "Atk"
        // "Injured" lies at time 0, so its frame is the one in which the target took the trigger.
        // A target made first has already had its turn when the striker's "Hit" is raised and
        // takes it one frame later; one made second still has its turn to come.
        EXPECT_EQ(targetLog->entries[0].frame, hitFrame + (targetFirst ? 1 : 0));
        // Both go before the next round, so the order of the animators is again set by the two
        // made there.
        eng.Destroy(striker);
        eng.Destroy(*targetObject);
        fx.clock().Step();
    }
}
