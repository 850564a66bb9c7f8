/*
 * Runs the levelgen command line tool and judges it from outside, by exit code, standard output
 * and error text. Levelgen hands one argument string to RunTool, and the ToolRun that comes back
 * holds the result the tests inspect. Records are parsed back into DungeonMapData, so the tool and
 * that type have to agree on the JSON form. The row fixtures come from the source tree, except in
 * the test that leaves --rows out.
 */
#include "dungeon/DungeonMapData.h"
#include "dungeon/ToolRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using testing_support::ToolRun;

const std::string Rows = std::string(VM_SOURCE_DIR) + "/tests/dungeon/fixtures/levels.json";
const std::string BrokenRows =
    std::string(VM_SOURCE_DIR) + "/tests/dungeon/fixtures/broken_levels.json";

// The arguments travel as one string, so callers put single quotes round a path to keep it whole
// when the source directory has spaces in its name.
ToolRun Levelgen(const std::string& args) {
    return testing_support::RunTool("levelgen", args);
}

} // namespace

TEST(LevelgenTool, PrintsOneLevelRecordALine) {
    ToolRun run = Levelgen("--rows '" + Rows + "' --level 0 --seed 10 --count 3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto lines = run.Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        auto level = nlohmann::json::parse(line).get<vm::Korvo::DungeonMapData>();
        EXPECT_EQ(level.roomWidth, 9);
        EXPECT_TRUE(level.bossIndex.empty());
    }
    // With --seed 10 the first two lines come from seeds 10 and 11, so equal lines would mean the
    // seed is not moving on.
    EXPECT_NE(lines[0], lines[1]);
}

TEST(LevelgenTool, ASeedGivesTheSameBytesWhereverItStandsInABatch) {
    ToolRun batch = Levelgen("--rows '" + Rows + "' --level 9 --seed 4 --count 2");
    ToolRun single = Levelgen("--rows '" + Rows + "' --level 9 --seed 5");
    ToolRun again = Levelgen("--rows '" + Rows + "' --level 9 --seed 5");
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    ASSERT_EQ(batch.Lines().size(), 2u);
    // Seeds count up from --seed, so the second record of a batch at 4 belongs to seed 5. The
    // substr cuts the final newline, which Lines() does not keep.
    EXPECT_EQ(batch.Lines()[1], single.out.substr(0, single.out.size() - 1));
    EXPECT_EQ(single.out, again.out);
}

TEST(LevelgenTool, PicksTheRowThatServesTheLevel) {
    struct Case {
        int level, roomWidth;
        std::size_t bosses;
    };
    // Rows start at Level 1, 4 and 10 (listed out of order in the file).
    for (const Case& c : {Case{0, 9, 0}, Case{2, 9, 0}, Case{3, 12, 0}, Case{8, 12, 0},
                          Case{9, 11, 2}, Case{40, 11, 2}}) {
        ToolRun run = Levelgen("--rows '" + Rows + "' --level " + std::to_string(c.level));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto level = nlohmann::json::parse(run.out).get<vm::Korvo::DungeonMapData>();
        EXPECT_EQ(level.roomWidth, c.roomWidth) << "level " << c.level;
        EXPECT_EQ(level.bossIndex.size(), c.bosses) << "level " << c.level;
    }
}

TEST(LevelgenTool, DrawsLevels) {
    ToolRun run = Levelgen("--rows '" + Rows + "' --level 9 --seed 2 --count 2 --ascii");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("seed 2: ", 0), 0u);
    EXPECT_NE(run.out.find("\n\nseed 3: "), std::string::npos);
    for (char mark : {'S', 'X', 'B', '+', '#', '.'}) {
        EXPECT_NE(run.out.find(mark), std::string::npos) << mark;
    }
}

TEST(LevelgenTool, NamesTheRowThatBreaksARule) {
    // The same broken file is used twice, and the level asked for decides which row is reported.
    ToolRun run = Levelgen("--rows '" + BrokenRows + "' --level 0");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("level row 40011 (Level 1)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("CorridorLengthMax"), std::string::npos) << run.err;

    run = Levelgen("--rows '" + BrokenRows + "' --level 4");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("level row 40012 (Level 5)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Boss table"), std::string::npos) << run.err;
}

TEST(LevelgenTool, ReadsThePackagedDatabaseWhenNoRowsAreGiven) {
    ToolRun run = Levelgen("--level 0 --seed 5 --count 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
}

TEST(LevelgenTool, RefusesBadArguments) {
    for (const std::string& args :
         std::vector<std::string>{"--rows '" + Rows + "'", "--rows '" + Rows + "' --level x",
                                  "--rows '" + Rows + "' --level 0 --count 0",
                                  "--rows '" + Rows + "' --level 0 --bogus"}) {
        ToolRun run = Levelgen(args);
        // Exit code 2 marks a misused command line; an unreadable file or a bad row gives 1.
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << args;
    }
    ToolRun missing = Levelgen("--rows /nonexistent/levels.json --level 0");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}
