// The game's log on a terminal: what a line reads and which lines are left out.

#include "platform/TerminalLog.h"

#include "platform/TempFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

using engine::LogLevel;

// Level names come out in lower case inside square brackets, and the line ends in one newline. The
// case "a < b and c > d" must come through whole, so a pair of angle brackets alone does not make
// a tag.
TEST(TerminalLog, ALineKeepsItsWordsWithoutTheirTags) {
    const struct {
        LogLevel level;
        const char* message;
        const char* line;
    } cases[] = {
        {LogLevel::Warning, "<color=yellow>Missing player data!</color>",
         "[warning] Missing player data!\n"},
        {LogLevel::Info, "<color=red>Phy dmg</color> : 14, critRatio: 1",
         "[info] Phy dmg : 14, critRatio: 1\n"},
        {LogLevel::Error, "<b>bold</b> and <size=20>big</size>", "[error] bold and big\n"},
        {LogLevel::Info, "a < b and c > d", "[info] a < b and c > d\n"},
        {LogLevel::Info, "End Player Turn", "[info] End Player Turn\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::TerminalLog::Line(c.level, c.message), c.line) << c.message;
    }
}

TEST(TerminalLog, InfoLinesShowOnlyWhenVerbose) {
    const struct {
        bool verbose;
        LogLevel level;
        bool shown;
    } cases[] = {
        {false, LogLevel::Info, false},  {false, LogLevel::Warning, true},
        {false, LogLevel::Error, true},  {true, LogLevel::Info, true},
        {true, LogLevel::Warning, true},
    };
    // A new folder for each case keeps a line written by one case from being read by the next.
    for (const auto& c : cases) {
        testing_support::TempFolder folder;
        const auto file = folder / "log.txt";
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        platform::TerminalLog(out, c.verbose).Write(c.level, "a line");
        // Closing flushes the buffered stream. Read back before that, a short line could still be
        // in memory and the file would look empty.
        std::fclose(out);
        std::ifstream in(file);
        const std::string written((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        // Only whether something was written is checked here. A warning or an error must reach the
        // file with verbose off as well.
        EXPECT_EQ(!written.empty(), c.shown)
            << engine::ToString(c.level) << (c.verbose ? " verbose" : "");
    }
}

} // namespace
