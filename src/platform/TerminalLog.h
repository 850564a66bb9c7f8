#pragma once

#include "engine/Log.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The game's log as a maintainer reads it on a terminal or in a redirected file: one line per
// message, the colour and size tags that the game's own log lines carry taken out, and the
// per-turn chatter (info lines) only when asked for. Warnings and errors always show.
class TerminalLog {
public:
    TerminalLog(std::FILE* out, bool verbose) : out_(out), verbose_(verbose) {}

    // The line written for a message, or nothing when it is left out.
    static std::string Line(engine::LogLevel level, std::string_view message);
    bool Shows(engine::LogLevel level) const { return verbose_ || level != engine::LogLevel::Info; }
    void Write(engine::LogLevel level, std::string_view message) const;

    // Installs a terminal log on standard error as the engine's log sink, line-buffered so that
    // a redirected log is written line by line and never half a line.
    static void Install(bool verbose);

private:
    std::FILE* out_;
    bool verbose_;
};

} // namespace platform
