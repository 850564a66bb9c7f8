// The game's command line: numbers are read whole and in range, and a bad value is named in one
// line on stderr before anything starts.

#include "dungeon/ToolRun.h"

#include <gtest/gtest.h>
#include <string>

TEST(CommandLine, ABadValueIsNamedAndNothingStarts) {
    const struct {
        const char* args;
        const char* named;
    } cases[] = {
        {"--frames abc", "--frames needs a whole number, not 'abc'"},
        {"--frames 12junk", "'12junk'"},
        {"--frames -3", "'-3'"},
        {"--frames 99999999999999999999", "out of range"},
        {"--screenshot-at ''", "--screenshot-at needs a whole number, not ''"},
        {"--level -1", "--level needs a whole number from 0 to"},
        {"--level 1e3", "'1e3'"},
        // Far below the end of int: the next floor and the HUD's number must not overflow.
        {"--level 2147483647", "--level needs a whole number from 0 to 1000000"},
        {"--size 10x", "--size height"},
        {"--size 0x600", "--size width needs a whole number from 1"},
        {"--size wide", "--size needs WIDTHxHEIGHT"},
        {"--frames", "--frames needs a value"},
        {"--framez 3", "unknown option '--framez'"},
        {"--job KNIGHT", "--job needs FIGHTER, MAGE or ARCHER, not 'KNIGHT'"},
        {"--job", "--job needs a value"},
        {"--seed abc", "--seed needs a whole number, not 'abc'"},
        {"--seed -1", "'-1'"},
    };
    for (const auto& c : cases) {
        auto run = testing_support::RunTool("vandermoot", c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.args << ": one line";
    }
}
