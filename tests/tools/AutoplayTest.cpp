// The scripted player: the same seed plays the same run, byte for byte, and a run killed and
// restarted on its profile carries on from what was saved.

#include "dungeon/ToolRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A path of this process's own under the temporary folder: test runs of other builds on the same
// machine use the same names at the same time.
std::string Scratch(const std::string& name) {
    return testing::TempDir() + name + "-" + std::to_string(::getpid());
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// Kills are counted on the game's clock and in its saves, never in wall time, so the kills asked
// for land on every machine: each at a frame, before a save is written, or between a save's
// commit and its note. The run comes back as saved after every one of them.
TEST(Autoplay, ARunKilledAtTheMomentsGivenComesBackAsSavedAfterEachKill) {
    struct Case {
        const char* what;
        const char* killAt;
        int kills;
    };
    const std::vector<Case> cases = {
        {"in play", "150,400,900", 3},
        {"before a save is written", "0:save,1:save,600:save", 3},
        {"between a commit and its note", "0:commit,1:commit,600:commit", 3},
        // A restarted process once took the notes for what the store held: the record of a save
        // killed before its note then went missing from every note after, and a kill later in
        // play read as a loss.
        {"between a commit and its note three times running, then in play",
         "1:commit,1:commit,1:commit,2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = testing_support::RunTool(
            "autoplay", std::string("--seed 1 --floors 2 --kill-at ") + c.killAt);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json summary = Summary(run);
        ASSERT_TRUE(summary.contains("resumeLosses")) << run.out << run.err;
        EXPECT_EQ(summary["killed"], c.kills) << run.err;
        EXPECT_EQ(summary["resumed"], c.kills);
        EXPECT_EQ(summary["resumeLosses"], 0) << run.err;
        EXPECT_EQ(summary["floors"], 2);
        EXPECT_EQ(summary["checkFailures"], 0) << run.err;
    }
}

// A kill rate is drawn from the seed in game time: the same arguments kill the same processes at
// the same moments, and the run ends the same, however fast the machine plays.
TEST(Autoplay, AKillRateKillsAtTheSameMomentsOnEveryRun) {
    const std::string args = "--seed 2 --floors 1 --kill-rate 0.05";
    const auto first = testing_support::RunTool("autoplay", args);
    const auto second = testing_support::RunTool("autoplay", args);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    const nlohmann::json summary = Summary(first);
    ASSERT_TRUE(summary.contains("killed")) << first.out << first.err;
    EXPECT_GT(summary["killed"].get<int>(), 0) << "a kill every 20 s of game time in a floor";
    EXPECT_EQ(summary["resumeLosses"], 0) << first.err;
    EXPECT_EQ(summary["floors"], 1);
}

// A kill the run never reached checked nothing: the run says so and does not pass.
TEST(Autoplay, AKillTheRunEndedBeforeIsReported) {
    const auto run =
        testing_support::RunTool("autoplay", "--seed 1 --floors 1 --kill-at 300,50000000:save");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const nlohmann::json summary = Summary(run);
    EXPECT_EQ(summary["killed"], 1) << run.out;
    EXPECT_NE(run.err.find("the run ended before its kill at 50000000:save"), std::string::npos)
        << run.err;
}

// A note the kill check cannot write (a full disk, a file in the way) leaves the notes before it
// whole. Before a commit the save is refused, so the store never holds what no note vouches for;
// after one the pending note already does, and a kill then still reads as saved.
TEST(Autoplay, ANoteTheKillCheckCannotWriteKeepsTheNotesBefore) {
    struct Case {
        const char* notes;
        const char* args;
    };
    const std::vector<Case> cases = {
        {"pending.json", "--seed 1 --floors 2 --resume"},
        {"saved.json", "--seed 1 --floors 2 --resume --kill-at 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        const std::filesystem::path folder = Scratch(std::string("autoplay-unwritable-") + c.notes);
        std::filesystem::remove_all(folder);
        const std::string data = " --data '" + folder.string() + "'";
        const auto first = testing_support::RunTool("autoplay", "--seed 1 --floors 1" + data);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::string before = ReadBytes(folder / c.notes);
        ASSERT_FALSE(before.empty());
        // Where the note is written before it takes the old one's place.
        std::filesystem::create_directory(folder / (std::string(c.notes) + ".new"));

        const auto run = testing_support::RunTool("autoplay", c.args + data);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("cannot write its notes " + (folder / c.notes).string()),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(folder / c.notes), before);
        if (std::string(c.notes) == "saved.json") {
            const nlohmann::json summary = Summary(run);
            EXPECT_EQ(summary["killed"], 1) << run.out;
            EXPECT_EQ(summary["resumeLosses"], 0) << run.err;
        }
        std::filesystem::remove_all(folder);
    }
}

// A first-level hero started on floor 31 dies there twice and, revived once, settles the run in
// town: the game ends the run while the battle scene still plays its last frame, which once read
// the freed run (the sanitizer build stopped the player there, and no summary came).
TEST(Autoplay, ARunSettledInTownAfterADeathEndsItsSceneCleanly) {
    const auto run = testing_support::RunTool("autoplay", "--seed 7 --floors 3 --start-floor 30");
    const nlohmann::json summary = Summary(run);
    ASSERT_TRUE(summary.contains("deaths")) << run.err;
    EXPECT_GT(summary["deaths"].get<int>(), summary["revives"].get<int>());
    EXPECT_EQ(summary["floors"], 3);
    // Every death is counted on the floor it happened on.
    EXPECT_EQ(summary["deathsByFloor"], nlohmann::json({{"31", summary["deaths"]}})) << run.out;
}

// The traps, the fire walls and the boss of floor 10 have no record a level keeps: the coverage
// report meets them (and the rows of their rule fields) through what the level placed. The player
// beaten there drinks the tonics it bought in town, through the item handlers of the scene.
TEST(Autoplay, ARunOnABossFloorMeetsItsBehavioursAndDrinksWhatItBought) {
    const std::string report = Scratch("autoplay-boss-floor-coverage") + ".json";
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
        const std::string report = Scratch(std::string("autoplay-") + c.counter) + ".json";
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

// The player plays as a careful person would: it puts on the pieces it finds, drinks as often
// as it has tonics (more than one on a floor), and buys tonics in town and a mastery once its
// purse allows. Seed 3 buys its first mastery within fifteen floors.
TEST(Autoplay, ThePlayerWearsWhatItFindsDrinksWhenLowAndShopsForTonicsAndMasteries) {
    const std::filesystem::path folder = Scratch("autoplay-careful-player");
    std::filesystem::remove_all(folder);
    const auto run = testing_support::RunTool("autoplay", "--seed 3 --floors 15 --verbose --data " +
                                                              folder.string());
    std::ifstream in(folder / "progress.json");
    ASSERT_TRUE(in) << run.err.substr(0, 2000);
    const nlohmann::json progress = nlohmann::json::parse(in);
    const auto rows = progress["shopRows"].get<std::vector<int>>();
    auto bought = [&rows](int first, int last) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](int row) { return row >= first && row <= last; });
    };
    // The most tonics drunk on one floor, from the verbose account of each floor.
    int mostOnAFloor = 0;
    for (std::size_t at = run.err.find(", drank "); at != std::string::npos;
         at = run.err.find(", drank ", at + 1)) {
        mostOnAFloor = std::max(mostOnAFloor, std::stoi(run.err.substr(at + 8)));
    }
    const struct {
        const char* what;
        bool holds;
    } cases[] = {
        {"a piece it found is worn", progress["worn"].get<int>() > 0},
        {"more than one tonic is drunk on a floor", mostOnAFloor >= 2},
        {"the shop's red tonics are bought", bought(70101, 70101)},
        {"a mastery is bought", bought(70201, 70299)},
        {"nothing went wrong",
         progress["errors"] == 0 && progress["checkFailures"] == 0 && progress["stalls"] == 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.holds) << c.what << "\n" << progress.dump();
    }
    std::filesystem::remove_all(folder);
}

// The progress a build saved before the later counts existed (no books learnt, no recalls, no
// shop rows, no problem list) is carried on, its counts kept and the missing ones at zero.
TEST(Autoplay, AProgressSavedByAnOlderBuildIsCarriedOn) {
    const std::filesystem::path folder = Scratch("autoplay-older-progress");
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
