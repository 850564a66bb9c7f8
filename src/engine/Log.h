#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

// The debug log. Game code writes here; the start scene may switch it off. A sink replaces the
// default writer (standard error), which is how tests read what was logged.
class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Returns the sink that was installed before, so that a scope can put it back.
    static Sink SetSink(Sink sink);
    static void ResetSink();
};

} // namespace engine
