// The frame loops call only the hooks a component's class has of its own, yet every pass keeps
// the order in which the components joined the loops, whatever hooks each has and whenever a
// routine brings one in; and the activity of objects follows every change of the hierarchy.

#include "engine/Engine.h"
#include "engine/PromiseTimer.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "support/Harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;

namespace {

using Trace = std::vector<std::string>;

// Notes each of its own hooks; which ones it has is the point of the classes below.
struct Noter : Component {
    Trace* trace = nullptr;
    std::string id;
    void Note(const char* hook) { trace->push_back(id + "." + hook); }
};
struct UpdateOnly : Noter {
    void Update() override { Note("Update"); }
};
struct LateOnly : Noter {
    void LateUpdate() override { Note("LateUpdate"); }
};
struct StartOnly : Noter {
    void Start() override { Note("Start"); }
};
struct FixedOnly : Noter {
    void FixedUpdate() override { Note("FixedUpdate"); }
};
// No frame hook of its own: only a routine brings it into the loops.
struct Hookless : Noter {};
// Its override is private: the loops cannot see it from outside and must call it anyway.
class HiddenUpdate : public Noter {
    void Update() override { Note("Update"); }
};
// One of them more than once removed from Component.
struct DerivedUpdate : UpdateOnly {};

engine::Routine NoteEachFrame(Noter& who, int frames) {
    for (int i = 0; i < frames; ++i) {
        who.Note("routine");
        co_await engine::NextFrame{};
    }
}

// Notes every time it is stepped, however often that is in a frame.
engine::Routine NoteEachStep(Noter& who, int steps) {
    for (int i = 0; i < steps; ++i) {
        who.Note("routine");
        co_await engine::WaitUntil{[] {
            return true;
        }};
    }
}

class FrameLoop : public ::testing::Test {
protected:
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    Trace trace;

    template <class T>
    T& Make(const std::string& id) {
        auto& c = eng.CreateObject(id).AddComponent<T>();
        c.trace = &trace;
        c.id = id;
        return c;
    }
};

} // namespace

TEST_F(FrameLoop, EachPassCallsTheHooksOfItsOwnInTheOrderTheComponentsWereMade) {
    Make<LateOnly>("a");
    Make<Hookless>("b");
    Make<UpdateOnly>("c");
    Make<StartOnly>("d");
    Make<HiddenUpdate>("e");
    Make<DerivedUpdate>("f");
    Make<LateOnly>("g");
    fx.clock().Step();
    EXPECT_EQ(trace, (Trace{"d.Start", "c.Update", "e.Update", "f.Update", "a.LateUpdate",
                            "g.LateUpdate"}));
    trace.clear();
    fx.clock().Step();
    EXPECT_EQ(trace, (Trace{"c.Update", "e.Update", "f.Update", "a.LateUpdate", "g.LateUpdate"}))
        << "Start runs once";
}

// A routine is stepped after every Update; the routine pass goes through the components in the
// order they were made, also where one of them had no hooks and only now starts a routine.
TEST_F(FrameLoop, RoutinesAreSteppedInTheOrderTheComponentsWereMadeWhenEverTheyStarted) {
    struct Starter : Noter {
        std::vector<std::function<void()>> atFrame;
        int frame = 0;
        void Update() override {
            if (frame < static_cast<int>(atFrame.size()) && atFrame[frame]) {
                atFrame[frame]();
            }
            ++frame;
        }
    };
    auto& early = Make<Hookless>("early");
    auto& starter = Make<Starter>("starter");
    auto& late = Make<UpdateOnly>("late");
    starter.atFrame = {nullptr, [&] { late.StartRoutine(NoteEachFrame(late, 3)); },
                       [&] {
                           early.StartRoutine(NoteEachFrame(early, 3));
                       }};
    fx.clock().Step();
    trace.clear();
    fx.clock().Step(); // late's routine runs at once up to its wait
    fx.clock().Step(); // so does early's; late's goes on in the pass
    fx.clock().Step(); // both go on, early first: it was made first
    EXPECT_EQ(trace, (Trace{"late.routine", "late.Update",                  //
                            "early.routine", "late.Update", "late.routine", //
                            "late.Update", "early.routine", "late.routine"}));
}

// Where the routine pass stands matters: a component further on that starts its first routine
// meanwhile is stepped in this pass too; one already passed waits for the next frame.
TEST_F(FrameLoop, ARoutineStartedDuringTheRoutinePassIsSteppedThereOnlyWhenItsComponentComesLater) {
    auto& before = Make<Hookless>("before");
    auto& driver = Make<Hookless>("driver");
    auto& after = Make<Hookless>("after");
    fx.clock().Step();
    driver.StartRoutine([](Noter& me, Noter& first, Noter& last) -> engine::Routine {
        co_await engine::NextFrame{};
        me.Note("starts");
        first.StartRoutine(NoteEachStep(first, 2));
        last.StartRoutine(NoteEachStep(last, 2));
    }(driver, before, after));
    trace.clear();
    fx.clock().Step();
    EXPECT_EQ(trace, (Trace{"driver.starts", "before.routine", "after.routine", "after.routine"}));
    trace.clear();
    fx.clock().Step();
    EXPECT_EQ(trace, (Trace{"before.routine"})) << "each has run its two steps";
}

TEST_F(FrameLoop, TheFixedStepCallsOnlyStartedComponentsWithTheHook) {
    auto& fixed = Make<FixedOnly>("fixed");
    Make<UpdateOnly>("other");
    eng.FixedUpdateComponents();
    EXPECT_TRUE(trace.empty()) << "not started yet";
    fx.clock().Step();
    trace.clear();
    eng.FixedUpdateComponents();
    EXPECT_EQ(trace, (Trace{"fixed.FixedUpdate"}));
    fixed.SetEnabled(false);
    trace.clear();
    eng.FixedUpdateComponents();
    EXPECT_TRUE(trace.empty());
}

TEST_F(FrameLoop, ComponentsDestroyedInAFrameLeaveEveryLoopAndTheOthersKeepTheirOrder) {
    std::vector<Component*> made;
    for (const char* id : {"u1", "u2", "u3", "u4"}) {
        made.push_back(&Make<UpdateOnly>(id));
    }
    auto& routineOwner = Make<Hookless>("r");
    auto& waiting = Make<StartOnly>("s");
    waiting.gameObject().SetActive(false); // stays waiting for its Start
    fx.clock().Step();
    routineOwner.StartRoutine(NoteEachFrame(routineOwner, 10));
    eng.Destroy(*made[0]);
    eng.Destroy(made[2]->gameObject());
    eng.Destroy(routineOwner.gameObject());
    eng.Destroy(waiting.gameObject());
    fx.clock().Step(); // still called in the frame of their Destroy
    trace.clear();
    fx.clock().Step();
    fx.clock().Step();
    EXPECT_EQ(trace, (Trace{"u2.Update", "u4.Update", "u2.Update", "u4.Update"}));
    Make<UpdateOnly>("u5");
    trace.clear();
    fx.clock().Step();
    fx.clock().Step();
    EXPECT_EQ(trace, (Trace{"u2.Update", "u4.Update", "u5.Update", "u2.Update", "u4.Update",
                            "u5.Update"}));
}

// --- activity ----------------------------------------------------------------------------------

TEST(GameObjectActivity, FollowsEveryChangeOfTheHierarchy) {
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    GameObject& root = eng.CreateObject("root");
    GameObject& mid = eng.CreateObject("mid", &root.transform());
    GameObject& leaf = eng.CreateObject("leaf", &mid.transform());
    GameObject& other = eng.CreateObject("other");
    struct Step {
        const char* what;
        std::function<void()> change;
        bool root, mid, leaf, other;
    };
    const Step steps[] = {
        {"made", [] {}, true, true, true, true},
        {"root off", [&] { root.SetActive(false); }, false, false, false, true},
        {"leaf off under an inactive root", [&] { leaf.SetActive(false); }, false, false, false,
         true},
        {"root on again: the leaf keeps its own flag", [&] { root.SetActive(true); }, true, true,
         false, true},
        {"leaf on", [&] { leaf.SetActive(true); }, true, true, true, true},
        {"other off", [&] { other.SetActive(false); }, true, true, true, false},
        {"mid moved under the inactive other",
         [&] { mid.transform().SetParent(&other.transform()); }, true, false, false, false},
        {"other on", [&] { other.SetActive(true); }, true, true, true, true},
        {"mid off, then taken out to the top",
         [&] {
             mid.SetActive(false);
             mid.transform().SetParent(nullptr);
         },
         true, false, false, true},
        {"leaf moved under the root", [&] { leaf.transform().SetParent(&root.transform()); }, true,
         false, true, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(root.activeInHierarchy(), step.root) << step.what;
        EXPECT_EQ(mid.activeInHierarchy(), step.mid) << step.what;
        EXPECT_EQ(leaf.activeInHierarchy(), step.leaf) << step.what;
        EXPECT_EQ(other.activeInHierarchy(), step.other) << step.what;
    }
}

// --- destroying --------------------------------------------------------------------------------

TEST(DestroyPass, SearchesKeepTheOrderOfCreationAcrossTheGapsThatDestroyedObjectsLeave) {
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    std::vector<GameObject*> rats;
    for (int i = 0; i < 40; ++i) {
        GameObject& rat = eng.CreateObject("Rat");
        rat.tag = "Enemy";
        rat.transform().SetPosition({static_cast<float>(i), 0, 0});
        rats.push_back(&rat);
    }
    fx.clock().Step();
    const std::size_t before = eng.ObjectCount();
    // Enough gone in one frame for the list to close its gaps, then a few more that leave some.
    for (int i : {0, 1, 2, 3, 5, 8, 13, 21, 34, 35, 36, 37}) {
        eng.Destroy(*rats[static_cast<std::size_t>(i)]);
    }
    fx.clock().Step();
    EXPECT_EQ(eng.ObjectCount(), before - 12);
    ASSERT_NE(eng.Find("Rat"), nullptr);
    EXPECT_EQ(eng.Find("Rat")->transform().position().x, 4);
    eng.Destroy(*rats[4]);
    eng.Destroy(*rats[6]);
    fx.clock().Step();
    EXPECT_EQ(eng.Find("Rat")->transform().position().x, 7);
    std::vector<float> xs;
    for (GameObject* rat : eng.FindGameObjectsWithTag("Enemy")) {
        xs.push_back(rat->transform().position().x);
    }
    std::vector<float> expected;
    for (int i = 0; i < 40; ++i) {
        if (i != 0 && i != 1 && i != 2 && i != 3 && i != 4 && i != 5 && i != 6 && i != 8 &&
            i != 13 && i != 21 && (i < 34 || i > 37)) {
            expected.push_back(static_cast<float>(i));
        }
    }
    EXPECT_EQ(xs, expected);
    // New objects come after the old ones, gaps or not.
    eng.CreateObject("Rat").tag = "Enemy";
    EXPECT_EQ(eng.FindGameObjectsWithTag("Enemy").size(), expected.size() + 1);
    EXPECT_EQ(eng.Find("Rat")->transform().position().x, 7);
}

TEST(DestroyPass, TheTweensOfADestroyedSubtreeDieWithItAndNoOthers) {
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
    GameObject& map = eng.CreateObject("map");
    GameObject& tile = eng.CreateObject("tile", &map.transform());
    GameObject& elsewhere = eng.CreateObject("elsewhere");
    int completed = 0;
    eng.tweens().Move(tile, {5, 0, 0}, 1).OnComplete([&] { ++completed; });
    eng.tweens().Move(map, {0, 0, 5}, 1).OnComplete([&] { ++completed; });
    eng.tweens().Move(elsewhere, {3, 0, 0}, 1).OnComplete([&] { ++completed; });
    fx.clock().Step(0.5f);
    eng.Destroy(map);
    fx.clock().Step(0.1f);
    EXPECT_EQ(eng.tweens().ActiveCount(), 1u);
    fx.clock().Advance(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(elsewhere.transform().position().x, 3);
}

// --- Updates that only advance a timer ----------------------------------------------------------

namespace {

// Its Update only advances its timer; it counts the Updates that reached it.
struct TimerOwner : Component {
    engine::PromiseTimer timer;
    int updates = 0;
    TimerOwner() { UpdateOnlyAdvances<TimerOwner>(timer); }
    void Update() override {
        ++updates;
        timer.Update(engine::Time::deltaTime());
    }
};
// Overrides that Update with one that does more: it must never sleep.
struct BusierOwner : TimerOwner {
    int extra = 0;
    void Update() override {
        TimerOwner::Update();
        ++extra;
    }
};
// Adds a wait to another's timer in its own Update, once.
struct Waiter : Component {
    TimerOwner* target = nullptr;
    float seconds = 0;
    bool armed = false;
    bool resolved = false;
    void Update() override {
        if (armed && target != nullptr) {
            armed = false;
            target->timer.WaitFor(seconds).Then([this] { resolved = true; });
        }
    }
};

} // namespace

TEST_F(FrameLoop, AnUpdateThatOnlyAdvancesAnIdleTimerSleepsAndItsTimersNextWaitWakesIt) {
    auto& owner = eng.CreateObject("owner").AddComponent<TimerOwner>();
    auto& busier = eng.CreateObject("busier").AddComponent<BusierOwner>();
    fx.clock().Step(0.1f);
    fx.clock().Step(0.1f);
    EXPECT_EQ(owner.updates, 0) << "idle from the start";
    EXPECT_EQ(busier.extra, 2) << "a class that does more is always called";
    bool done = false;
    owner.timer.WaitFor(0.25f).Then([&] { done = true; });
    fx.clock().Step(0.1f);
    fx.clock().Step(0.1f);
    EXPECT_FALSE(done);
    fx.clock().Step(0.1f);
    EXPECT_TRUE(done) << "the wait saw every frame since it began";
    EXPECT_EQ(owner.updates, 3);
    fx.clock().Step(0.1f);
    fx.clock().Step(0.1f);
    EXPECT_EQ(owner.updates, 3) << "asleep again";
}

// A wait added during the Update pass is advanced in that pass when its owner comes later in
// the order, as it would be if the owner had been called all along; otherwise from the next.
TEST_F(FrameLoop, AWaitAddedDuringTheUpdatePassCountsThisFrameOnlyForOwnersStillToCome) {
    auto& early = eng.CreateObject("early").AddComponent<TimerOwner>();
    auto& waiter = eng.CreateObject("waiter").AddComponent<Waiter>();
    auto& late = eng.CreateObject("late").AddComponent<TimerOwner>();
    auto& secondWaiter = eng.CreateObject("second").AddComponent<Waiter>();
    fx.clock().Step(0.1f);
    fx.clock().Step(0.1f);
    // Two frames of 0.1 s: a wait of 0.15 s ends in the second frame it sees.
    waiter.target = &late;
    waiter.seconds = 0.15f;
    waiter.armed = true;
    secondWaiter.target = &early;
    secondWaiter.seconds = 0.15f;
    secondWaiter.armed = true;
    fx.clock().Step(0.1f); // late's wait sees this frame; early's does not
    EXPECT_FALSE(waiter.resolved);
    fx.clock().Step(0.1f);
    EXPECT_TRUE(waiter.resolved);
    EXPECT_FALSE(secondWaiter.resolved);
    fx.clock().Step(0.1f);
    EXPECT_TRUE(secondWaiter.resolved);
}
