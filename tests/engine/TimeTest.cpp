/*
 * Checks which waits and animations follow the game's time scale and how they end with their
 * object. Timers, tweens and routines are driven by the fixture's clock, which is advanced in
 * unscaled frame seconds, so a test works out the game time as those seconds times the scale.
 * Small components at the top show the progress as a plain number or a list of entries.
 */
#include "engine/Engine.h"
#include "engine/PromiseTimer.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Waiter : engine::Component {
    engine::PromiseTimer timer;
    // The timer moves only by what it is given here, and the scaled delta is what makes its waits
    // slow down with the game.
    void Update() override { timer.Update(engine::Time::deltaTime()); }
};

struct Fader : engine::Component, engine::IFadeable {
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

struct Blinker : engine::Component {
    std::vector<std::string> trace;
    // An entry is written before each wait and after the last one, so the length of the trace
    // tells how far the coroutine has come.
    engine::Routine Blink() {
        trace.push_back("start");
        co_await engine::WaitForSeconds{1.0f};
        trace.push_back("after scaled second");
        co_await engine::WaitForSecondsRealtime{1.0f};
        trace.push_back("after real second");
        co_await engine::NextFrame{};
        trace.push_back("next frame");
    }
};

class TimeTest : public ::testing::Test {
protected:
    testing_support::EngineFixture fx;
    engine::Engine& eng = fx.engine();
};

} // namespace

TEST_F(TimeTest, ATimerOnAComponentFollowsTheTimeScale) {
    auto& waiter = eng.CreateObject("w").AddComponent<Waiter>();
    fx.clock().Step(); // Start
    auto wait = waiter.timer.WaitFor(1.0f);
    engine::Time::SetTimeScale(0.1f);
    fx.clock().Advance(5.0f); // 0.5 s of game time
    EXPECT_TRUE(wait.IsPending());
    // Adds 0.51 s of game time to the 0.5, so 1.01 in all; the small surplus leaves room for
    // rounding over many frames.
    fx.clock().Advance(5.1f);
    EXPECT_TRUE(wait.IsResolved());
}

TEST_F(TimeTest, TweensRunOnScaledTimeAndANewOneReplacesTheOld) {
    auto& obj = eng.CreateObject("box");
    engine::Time::SetTimeScale(0.5f);
    bool firstDone = false, secondDone = false;
    eng.tweens().Move(obj, {10, 0, 0}, 1.0f).SetEase(engine::Ease::Linear).OnComplete([&] {
        firstDone = true;
    });
    fx.clock().Advance(1.0f); // half a second of game time
    EXPECT_NEAR(obj.transform().position().x, 5.0f, 0.1f);

    // Starts from about x 5, with the first tween half done. The 1.1 s below are 0.55 s of game
    // time, enough for both to finish, so a first tween left running would report completion and
    // pull the box towards 10.
    eng.tweens().Move(obj, {0, 0, 0}, 0.5f).SetEase(engine::Ease::Linear).OnComplete([&] {
        secondDone = true;
    });
    fx.clock().Advance(1.1f);
    EXPECT_FALSE(firstDone) << "a replaced tween does not complete";
    EXPECT_TRUE(secondDone);
    EXPECT_NEAR(obj.transform().position().x, 0.0f, 1e-4);
}

TEST_F(TimeTest, DelayEaseFadeAndDeathWithTheObject) {
    auto& obj = eng.CreateObject("fx");
    auto& fader = obj.AddComponent<Fader>();
    auto fade = eng.tweens().Fade(obj, 0.0f, 1.0f);
    fade.SetDelay(0.5f).SetEase(engine::Ease::Linear);
    fx.clock().Advance(0.5f);
    EXPECT_FLOAT_EQ(fader.alpha, 1.0f);
    // The delay used up the first half second with alpha untouched. This one is half of the
    // one-second fade, so the linear ease has gone from 1 to 0.5, give or take a frame.
    fx.clock().Advance(0.5f);
    EXPECT_NEAR(fader.alpha, 0.5f, 0.02f);

    bool completed = false;
    auto scale = eng.tweens().Scale(obj, {2, 2, 2}, 1.0f).OnComplete([&] { completed = true; });
    eng.Destroy(obj);
    // Long enough for both tweens to have finished by themselves, so the count of 0 proves little
    // alone; that completed stays false shows they were dropped.
    fx.clock().Advance(2.0f);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(completed) << "tweens die with their object";
    EXPECT_EQ(eng.tweens().ActiveCount(), 0u);

    // Out-back overshoots before it settles on the target.
    float peak = 0;
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, engine::Evaluate(engine::Ease::OutBack, i / 100.0f));
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(engine::Evaluate(engine::Ease::OutBack, 1.0f), 1.0f);
}

TEST_F(TimeTest, RoutinesWaitOnScaledAndRealTimeAndStopWithTheirObject) {
    auto& obj = eng.CreateObject("r");
    auto& blinker = obj.AddComponent<Blinker>();
    blinker.StartRoutine("blink", blinker.Blink());
    EXPECT_EQ(blinker.trace, std::vector<std::string>{"start"}) << "runs at once to its first wait";
    EXPECT_TRUE(blinker.IsRoutineRunning("blink"));
    engine::Time::SetTimeScale(0.5f);
    // Steps until the trace has the given number of entries and returns the frame seconds that
    // took. The limit of 1000 frames makes a stuck routine end in a failed check and not in an
    // endless loop.
    auto stepUntil = [&](std::size_t size) {
        int frames = 0;
        while (blinker.trace.size() < size && frames < 1000) {
            fx.clock().Step();
            ++frames;
        }
        return frames * fx.clock().frameSeconds();
    };
    // One second of game time at half speed is two seconds of frames.
    EXPECT_NEAR(stepUntil(2), 2.0f, 0.05f);
    // The real-time wait ignores the time scale: about one second of frames.
    EXPECT_NEAR(stepUntil(3), 1.0f, 0.05f);
    ASSERT_EQ(blinker.trace.size(), 3u);
    fx.clock().Step();
    EXPECT_EQ(blinker.trace.back(), "next frame");
    EXPECT_FALSE(blinker.IsRoutineRunning("blink"));

    blinker.trace.clear();
    blinker.StartRoutine("again", blinker.Blink());
    blinker.StopRoutine("again");
    // At half speed this is 1.5 s of game time, past the first wait of one second, so a routine
    // still alive would have added its next entry.
    fx.clock().Advance(3.0f);
    EXPECT_EQ(blinker.trace, std::vector<std::string>{"start"});

    blinker.trace.clear();
    blinker.StartRoutine("third", blinker.Blink());
    obj.SetActive(false);
    // The object is active again before time moves on, so a routine that was merely paused would
    // resume and add to the trace.
    obj.SetActive(true);
    fx.clock().Advance(3.0f);
    EXPECT_EQ(blinker.trace, std::vector<std::string>{"start"}) << "deactivation ends routines";
}
