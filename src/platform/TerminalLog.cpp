/*
 * Turns each engine log message into one line headed by its level, without rich-text markup, and
 * writes it to a C stream; Install routes the engine's messages there.
 */
#include "platform/TerminalLog.h"

#include "engine/ui/RichText.h"

namespace platform {

std::string TerminalLog::Line(engine::LogLevel level, std::string_view message) {
    std::string line = "[";
    line += engine::ToString(level);
    line += "] ";
    line += engine::ui::StripRichText(message);
    line += '\n';
    return line;
}

void TerminalLog::Write(engine::LogLevel level, std::string_view message) const {
    if (!Shows(level)) {
        return;
    }
    const std::string line = Line(level, message);
    std::fwrite(line.data(), 1, line.size(), out_);
}

void TerminalLog::Install(bool verbose) {
    std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    TerminalLog log(stderr, verbose);
    // The lambda holds its own copy of the log, because the local one ends when Install returns.
    engine::Debug::SetSink(
        [log](engine::LogLevel level, std::string_view message) { log.Write(level, message); });
}

} // namespace platform
