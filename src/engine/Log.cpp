/*
 * Sends each message through Debug::Write, which drops it when logging is off and otherwise hands
 * it to the installed sink or to standard error. The switch and the sink share one mutex.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    bool enabled = true;
    // Empty means that messages go to standard error.
    Debug::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

void WriteToStderr(LogLevel level, std::string_view message) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()),
                 message.data());
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Debug::Write(LogLevel level, std::string_view message) {
    Sink sink;
    {
        // The sink is copied under the lock but called after its release, so a sink may itself log
        // or call SetSink without deadlock. A call already under way can therefore still reach a
        // sink that was just replaced.
        std::lock_guard lock(State().mutex);
        if (!State().enabled) {
            return;
        }
        sink = State().sink;
    }
    if (sink) {
        sink(level, message);
    } else {
        WriteToStderr(level, message);
    }
}

void Debug::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Debug::IsEnabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

Debug::Sink Debug::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    Sink previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

void Debug::ResetSink() {
    SetSink(nullptr);
}

} // namespace engine
