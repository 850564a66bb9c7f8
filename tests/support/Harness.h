#pragma once

// The headless harness: a fresh engine per test driven by a manual clock, a seeded or scripted
// random source, in-memory services, and a log the test can read.

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Promise.h"
#include "engine/Random.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Theme;
}

namespace testing_support {

// The look the game ships (content/ui.json), read once.
const engine::ui::Theme& ShippedTheme();

// Collects what is logged while it lives (and keeps it off the terminal).
class LogCapture {
public:
    struct Entry {
        engine::LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Contains(const std::string& fragment) const;
    bool Contains(engine::LogLevel level, const std::string& fragment) const;
    std::size_t Count(engine::LogLevel level) const;
    void Clear() { entries_.clear(); }
    std::string Dump() const;

private:
    std::vector<Entry> entries_;
    engine::Debug::Sink previous_;
    bool previousEnabled_;
};

// A random source that returns scripted numbers in order, then falls back to a seeded
// generator (or fails the test when strict).
class ScriptedRandom final : public engine::IRandomSource {
public:
    explicit ScriptedRandom(std::uint64_t fallbackSeed = 1, bool strict = false);

    void PushInt(int value) { ints_.push_back(value); }
    void PushInts(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
    void PushFloat(float value) { floats_.push_back(value); }

    std::uint64_t NextU64() override;
    int Range(int min, int max) override;
    float Range(float min, float max) override;

    std::size_t PendingInts() const { return ints_.size(); }
    // The (min, max) of every integer draw, for tests that check what was asked.
    const std::vector<std::pair<int, int>>& IntRequests() const { return intRequests_; }

private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    engine::Rng fallback_;
    bool strict_;
    std::vector<std::pair<int, int>> intRequests_;
};

// Installs a looks source for its lifetime and puts the previous one back.
class LooksRandomScope {
public:
    explicit LooksRandomScope(std::shared_ptr<engine::IRandomSource> source)
        : previous_(engine::LooksRandom::SetSource(std::move(source))) {}
    // The looks stream a run of this seed gets.
    explicit LooksRandomScope(std::uint64_t seed)
        : LooksRandomScope(std::make_shared<engine::Rng>(engine::Random::LooksSeed(seed))) {}
    ~LooksRandomScope() { engine::LooksRandom::SetSource(previous_); }
    LooksRandomScope(const LooksRandomScope&) = delete;
    LooksRandomScope& operator=(const LooksRandomScope&) = delete;

private:
    std::shared_ptr<engine::IRandomSource> previous_;
};

// Installs a source for the ids (Random::NewGuid) for its lifetime and puts the previous one
// back: a test that compares whole records gets the same ids every run.
class IdRandomScope {
public:
    explicit IdRandomScope(std::shared_ptr<engine::IRandomSource> source)
        : previous_(engine::Random::SetIdSource(std::move(source))) {}
    ~IdRandomScope() { engine::Random::SetIdSource(previous_); }
    IdRandomScope(const IdRandomScope&) = delete;
    IdRandomScope& operator=(const IdRandomScope&) = delete;

private:
    std::shared_ptr<engine::IRandomSource> previous_;
};

// Installs a rules source for its lifetime and puts the previous one back. Given a seed, it
// seeds both streams as a run of that seed would, and the ids from a source seeded from it, and
// puts all three back.
class RandomScope {
public:
    explicit RandomScope(std::shared_ptr<engine::IRandomSource> source)
        : previous_(engine::Random::SetSource(std::move(source))) {}
    explicit RandomScope(std::uint64_t seed)
        : previous_(engine::Random::SetSource(std::make_shared<engine::Rng>(seed))),
          looks_(std::make_unique<LooksRandomScope>(seed)),
          ids_(std::make_unique<IdRandomScope>(
              std::make_shared<engine::Rng>(seed ^ 0x1d5eed1d5eedULL))) {}
    ~RandomScope() { engine::Random::SetSource(previous_); }
    RandomScope(const RandomScope&) = delete;
    RandomScope& operator=(const RandomScope&) = delete;

private:
    std::shared_ptr<engine::IRandomSource> previous_;
    std::unique_ptr<LooksRandomScope> looks_;
    std::unique_ptr<IdRandomScope> ids_;
};

// A manual clock over an engine: Step(dt) runs one frame of dt seconds of real time.
class ManualClock {
public:
    explicit ManualClock(engine::Engine& engine, float frameSeconds = 1.0f / 60.0f)
        : engine_(engine), frame_(frameSeconds) {}

    void Step(float dt) { engine_.Tick(dt); }
    void Step() { engine_.Tick(frame_); }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
        }
    }
    // Runs frames until `seconds` of real time have passed.
    void Advance(float seconds);
    float frameSeconds() const { return frame_; }

private:
    engine::Engine& engine_;
    float frame_;
};

// Runs frames until the promise settles; a promise still pending after `maxSeconds` of real
// time fails the test (a stall) and returns false.
bool RunUntilSettled(ManualClock& clock, const engine::Promise<void>& promise, float maxSeconds);
template <class T>
bool RunUntilSettled(ManualClock& clock, const engine::Promise<T>& promise, float maxSeconds) {
    engine::Promise<void> settled;
    promise.Then([settled](const T&) { settled.Resolve(); })
        .Catch([settled](const std::exception_ptr&) {
            if (settled.IsPending()) {
                settled.Resolve();
            }
        });
    return RunUntilSettled(clock, settled, maxSeconds);
}

// Everything a headless test needs, fresh for each test: an engine, a manual clock, a seeded
// random source, in-memory services, and a log capture.
class EngineFixture {
public:
    explicit EngineFixture(std::uint64_t seed = 12345);
    ~EngineFixture();

    engine::Engine& engine() { return *engine_; }
    ManualClock& clock() { return clock_; }
    LogCapture& log() { return log_; }

    template <class T>
    bool RunUntilSettled(const engine::Promise<T>& promise, float maxSeconds) {
        return testing_support::RunUntilSettled(clock_, promise, maxSeconds);
    }

private:
    LogCapture log_;
    RandomScope random_;
    std::unique_ptr<engine::Engine> engine_;
    ManualClock clock_;
};

} // namespace testing_support
