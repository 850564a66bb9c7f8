/*
 * Drives an engine without a window: frames run only when a test asks the clock for them, draws
 * come from queues before a seeded generator, and log messages land in a list. The sink, the
 * random sources, the services and the resource memory are process-wide, so what a test installs
 * is put back or cleared when its objects go. The fixture sets all this up in one order and takes
 * it down in the reverse.
 */
#include "support/Harness.h"

#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Theme.h"
#include "ui/GameSceneChanges.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace testing_support {

const engine::ui::Theme& ShippedTheme() {
    static const engine::ui::Theme theme = [] {
        std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/ui.json");
        std::stringstream text;
        text << in.rdbuf();
        return engine::ui::Theme::Parse(text.str());
    }();
    return theme;
}

// The enabled flag is read before SetEnabled(true) changes it, so the destructor can restore it.
// The sink captures `this`, so it must be taken out before the object goes.
LogCapture::LogCapture() : previousEnabled_(engine::Debug::IsEnabled()) {
    previous_ = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
    });
    engine::Debug::SetEnabled(true);
}

LogCapture::~LogCapture() {
    engine::Debug::SetSink(previous_);
    engine::Debug::SetEnabled(previousEnabled_);
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& e : entries_) {
        if (e.message.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(engine::LogLevel level, const std::string& fragment) const {
    for (const auto& e : entries_) {
        if (e.level == level && e.message.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::Count(engine::LogLevel level) const {
    std::size_t n = 0;
    for (const auto& e : entries_) {
        n += e.level == level ? 1 : 0;
    }
    return n;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const auto& e : entries_) {
        out += std::string("[") + engine::ToString(e.level) + "] " + e.message + "\n";
    }
    return out;
}

ScriptedRandom::ScriptedRandom(std::uint64_t fallbackSeed, bool strict)
    : fallback_(fallbackSeed), strict_(strict) {}

// Takes nothing from the queues and is not subject to the strict check.
std::uint64_t ScriptedRandom::NextU64() {
    return fallback_.NextU64();
}

int ScriptedRandom::Range(int min, int max) {
    // Recorded before the queue is looked at, so scripted and fallback draws both appear in the
    // requests.
    intRequests_.emplace_back(min, max);
    if (!ints_.empty()) {
        // A scripted value is returned as pushed, without being checked against the range.
        int v = ints_.front();
        ints_.pop_front();
        return v;
    }
    // ADD_FAILURE does not stop the test, so a strict source still returns a fallback number.
    if (strict_) {
        ADD_FAILURE() << "ScriptedRandom: unscripted integer draw in [" << min << ", " << max
                      << ")";
    }
    return fallback_.Range(min, max);
}

float ScriptedRandom::Range(float min, float max) {
    if (!floats_.empty()) {
        float v = floats_.front();
        floats_.pop_front();
        return v;
    }
    if (strict_) {
        ADD_FAILURE() << "ScriptedRandom: unscripted real draw in [" << min << ", " << max << "]";
    }
    return fallback_.Range(min, max);
}

void ManualClock::Advance(float seconds) {
    float passed = 0;
    // The last frame is cut to what is left: 0.04 s at 1/60 s runs two full frames and one of
    // about 0.0067 s. The margin keeps float rounding from adding a tiny extra frame.
    while (passed + 1e-6f < seconds) {
        float dt = std::min(frame_, seconds - passed);
        engine_.Tick(dt);
        passed += dt;
    }
}

bool RunUntilSettled(ManualClock& clock, const engine::Promise<void>& promise, float maxSeconds) {
    float passed = 0;
    // A promise that has already settled returns true without a tick. The limit is tested before
    // each step, so 0.04 s at 1/60 s allows three frames.
    while (promise.IsPending()) {
        if (passed >= maxSeconds) {
            ADD_FAILURE() << "the promise was still pending after " << maxSeconds
                          << " s of game frames (a stall)";
            return false;
        }
        clock.Step();
        passed += clock.frameSeconds();
    }
    return true;
}

EngineFixture::EngineFixture(std::uint64_t seed)
    : random_(seed), engine_(std::make_unique<engine::Engine>()), clock_(*engine_) {
    engine::Services::Reset();
    engine::Resources::ClearMemory();
    // The game's own scene changes, as at start-up: a test that ends a level or a run sees
    // the loading scene asked for, and the run ended or the level prepared.
    vm::RegisterSceneChanges();
}

EngineFixture::~EngineFixture() {
    // Members would otherwise be destroyed only after this body, so the engine is dropped by hand
    // while the services, random sources and log capture are still in place.
    engine_.reset();
    engine::Services::Reset();
    engine::Resources::ClearMemory();
}

} // namespace testing_support
