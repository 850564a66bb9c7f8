// The scripted player: the same seed plays the same run, byte for byte, and a run killed and
// restarted on its profile carries on from what was saved.

#include "dungeon/ToolRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

nlohmann::json Summary(const testing_support::ToolRun& run) {
    const auto lines = run.Lines();
    if (lines.size() != 1) {
        ADD_FAILURE() << "autoplay printed " << run.out << run.err;
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(lines[0]);
}

TEST(Autoplay, TheSameSeedPlaysTheSameTwoFloorsByteForByte) {
    const std::string args = "--seed 5 --job FIGHTER --floors 2";
    const auto first = testing_support::RunTool("autoplay", args);
    const auto second = testing_support::RunTool("autoplay", args);
    // The errors the game logs are counted in the line (and the CI soak compares the line);
    // the exit status says whether any was found, so it is not what this test is about.
    EXPECT_NE(first.exitCode, 2) << first.err;
    EXPECT_EQ(first.out, second.out);
    const nlohmann::json summary = Summary(first);
    ASSERT_TRUE(summary.contains("floors")) << first.out;
    EXPECT_EQ(summary["floors"], 2);
    EXPECT_GT(summary["turns"].get<int>(), 0);
    for (const char* none : {"stalls", "checkFailures"}) {
        EXPECT_EQ(summary[none], 0) << none << ": " << first.err;
    }
}

TEST(Autoplay, ARunKilledAtRandomMomentsComesBackAsSaved) {
    const auto run = testing_support::RunTool("autoplay", "--seed 1 --floors 4 --kill-rate 3");
    EXPECT_NE(run.exitCode, 2) << run.err;
    const nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.contains("resumeLosses")) << run.out;
    EXPECT_EQ(summary["resumeLosses"], 0) << run.err;
    EXPECT_GT(summary["killed"].get<int>(), 0) << "three kills a second land in a run of seconds";
    EXPECT_EQ(summary["floors"], 4);
    EXPECT_EQ(summary["checkFailures"], 0) << run.err;
}

// Seed 3 dies twice within three floors and, revived once, settles the run in town: the game ends
// the run while the battle scene still plays its last frame, which once read the freed run (the
// sanitizer build stopped the player there, and no summary came).
TEST(Autoplay, ARunSettledInTownAfterADeathEndsItsSceneCleanly) {
    const auto run = testing_support::RunTool("autoplay", "--seed 3 --floors 3");
    const nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.contains("deaths")) << run.err;
    EXPECT_GT(summary["deaths"].get<int>(), summary["revives"].get<int>());
    EXPECT_EQ(summary["floors"], 3);
}

// The traps, the fire walls and the boss of floor 10 have no record a level keeps: the coverage
// report meets them (and the rows of their rule fields) through what the level placed. The player
// beaten there drinks the tonics it bought in town, through the item handlers of the scene.
TEST(Autoplay, ARunOnABossFloorMeetsItsBehavioursAndDrinksWhatItBought) {
    const std::string report = testing::TempDir() + "autoplay-boss-floor-coverage.json";
    const auto run = testing_support::RunTool(
        "autoplay", "--seed 1 --floors 4 --start-floor 9 --coverage " + report);
    const nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.contains("used")) << run.out << run.err;
    EXPECT_GT(summary["used"].get<int>(), 0);
    EXPECT_EQ(summary["checkFailures"], 0) << run.err;
    std::ifstream in(report);
    ASSERT_TRUE(in) << report;
    const nlohmann::json coverage = nlohmann::json::parse(in);
    const auto& met = coverage["aiClasses"]["met"];
    for (const char* name : {"BossAI", "TrapAI", "FireWallAI"}) {
        EXPECT_NE(std::find(met.begin(), met.end(), name), met.end()) << name << ": " << met;
    }
    // The rule fields met there, with a row of each: the boss floor's row, and the rock a trap
    // drops, which lives a turn on its object and is in no record of the level.
    for (const auto& [name, row] : {std::pair{"Level.Boss", 40010}, {"Enemy.LifeTime", 10005}}) {
        const std::string field = name;
        const auto entry =
            std::find_if(coverage["ruleFields"].begin(), coverage["ruleFields"].end(),
                         [&](const nlohmann::json& f) { return f["field"] == field; });
        ASSERT_NE(entry, coverage["ruleFields"].end()) << field;
        const auto& rows = (*entry)["met"];
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << field << ": " << rows;
    }
}

// The headless scene is given the game's learning windows: a book the player finds is read in
// them and its skill learnt; a recall bought in town is read when the player heads home, its
// portal charges and then takes the player there. Each met through the game's own paths.
TEST(Autoplay, BooksAndRecallsWorkInTheHeadlessScene) {
    struct Case {
        const char* what;
        const char* args;
        // The summary's count that must have risen.
        const char* counter;
        // Classes of the coverage report that must be met, as family and name.
        std::vector<std::pair<const char*, const char*>> met;
    };
    const std::vector<Case> cases = {
        {"a found spell book is read and learnt", "--seed 1 --floors 2", "learnt", {}},
        {"a recall's portal takes the player home",
         "--seed 5 --floors 2",
         "recalled",
         {{"aiClasses", "TownPortalAI"}, {"skillClasses", "SummonMinion"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = testing::TempDir() + "autoplay-" + c.counter + ".json";
        const auto run =
            testing_support::RunTool("autoplay", std::string(c.args) + " --coverage " + report);
        const nlohmann::json summary = Summary(run);
        ASSERT_TRUE(summary.contains(c.counter)) << run.out << run.err;
        EXPECT_GT(summary[c.counter].get<int>(), 0) << run.out;
        EXPECT_EQ(summary["checkFailures"], 0) << run.err;
        EXPECT_EQ(summary["stalls"], 0) << run.err;
        std::ifstream in(report);
        ASSERT_TRUE(in) << report;
        const nlohmann::json coverage = nlohmann::json::parse(in);
        for (const auto& [family, name] : c.met) {
            const auto& met = coverage[family]["met"];
            EXPECT_NE(std::find(met.begin(), met.end(), name), met.end()) << name << ": " << met;
        }
    }
}

// The progress a build saved before the later counts existed (no books learnt, no recalls, no
// shop rows, no problem list) is carried on, its counts kept and the missing ones at zero.
TEST(Autoplay, AProgressSavedByAnOlderBuildIsCarriedOn) {
    const std::filesystem::path folder = testing::TempDir() + "autoplay-older-progress";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "progress.json");
        out << R"({"floors":0,"deepest":0,"turns":7000,"kills":3,"deaths":0,"revives":0,)"
               R"("townVisits":0,"purchases":0,"banked":0,"picked":0,"stalls":0,)"
               R"("stuckFloors":0,"errors":0,"checkFailures":0,"slowestTurnSeconds":0,)"
               R"("slowestTurnFloor":0,"gameSeconds":0,"skillClasses":[],"statusClasses":[],)"
               R"("aiClasses":[],"enemyRows":[],"skillRows":[]})";
    }
    const auto run = testing_support::RunTool("autoplay", "--seed 1 --floors 1 --resume --data " +
                                                              folder.string());
    const nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.contains("errors")) << run.out << run.err;
    EXPECT_EQ(summary["errors"], 0) << run.err;
    EXPECT_GT(summary["turns"].get<int>(), 7000);
    EXPECT_GE(summary["kills"].get<int>(), 3);
    EXPECT_EQ(summary["floors"], 1);
    std::filesystem::remove_all(folder);
}

} // namespace
