// The game started without a window: the first start makes a run from a new player and saves it
// in the data folder; the next start resumes that run instead of making another.

#include "dungeon/ToolRun.h"
#include "platform/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

nlohmann::json SavedRun(const std::filesystem::path& store) {
    auto run = testing_support::RunTool("battleplay", "--store '" + store.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    auto lines = run.Lines();
    return lines.size() == 1 ? nlohmann::json::parse(lines[0]) : nlohmann::json::object();
}

TEST(GameStart, TheFirstStartSavesANewRunAndTheNextResumesIt) {
    testing_support::TempFolder data;
    const std::string runner = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" +
                               data.path().string() + "'";
    auto first = testing_support::RunTool("vandermoot", "--frames 20 --level 1", runner);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto store = data / "vandermoot" / "saves.db";
    ASSERT_TRUE(std::filesystem::exists(store));

    // Without --level the saved run goes on: still the second floor.
    auto second = testing_support::RunTool("vandermoot", "--frames 20", runner);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    nlohmann::json saved = SavedRun(store);
    ASSERT_TRUE(saved.contains("fresh")) << saved.dump();
    EXPECT_FALSE(saved["fresh"].get<bool>()) << "the game left a run to resume";
    EXPECT_EQ(saved["state"]["level"], 1);
    EXPECT_FALSE(saved["state"]["enemies"].empty());
}

// A maintainer's log: without --verbose no line of the turns, with it the turn loop's lines;
// either way no colour tags, which only a screen can show.
TEST(GameStart, TheLogShowsTurnsOnlyWhenAskedAndNeverItsColourTags) {
    const struct {
        const char* args;
        bool turnLines;
    } cases[] = {
        {"--frames 20 --level 1", false},
        {"--frames 20 --level 1 --verbose", true},
    };
    for (const auto& c : cases) {
        testing_support::TempFolder data;
        const std::string runner = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                                   "XDG_DATA_HOME='" +
                                   data.path().string() + "'";
        auto run = testing_support::RunTool("vandermoot", c.args, runner);
        ASSERT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
        // A new player's first start warns that nothing was saved yet, a line written in colour.
        EXPECT_NE(run.err.find("[warning] Missing player data!\n"), std::string::npos)
            << c.args << ": " << run.err;
        EXPECT_EQ(run.err.find("<color"), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(run.err.find("[info] End Player Turn") != std::string::npos, c.turnLines)
            << c.args << ": " << run.err;
        EXPECT_EQ(run.err.find("[info]") != std::string::npos, c.turnLines) << c.args;
    }
}

// A seed given makes the same game: two first starts on the same seed save the same level with
// its monsters where they were; another seed, another level.
TEST(GameStart, TheSameSeedMakesTheSameGame) {
    auto start = [](const std::string& seed) {
        testing_support::TempFolder data;
        const std::string runner = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                                   "XDG_DATA_HOME='" +
                                   data.path().string() + "'";
        auto run =
            testing_support::RunTool("vandermoot", "--frames 5 --level 0 --seed " + seed, runner);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return SavedRun(data / "vandermoot" / "saves.db")["state"];
    };
    const nlohmann::json first = start("41");
    ASSERT_FALSE(first.is_null());
    EXPECT_EQ(start("41"), first);
    EXPECT_NE(start("42")["enemies"], first["enemies"]);
}

} // namespace
