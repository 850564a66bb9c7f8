// A run saved by one process and resumed by another: the level comes back as it was saved and
// the resumed level gives nobody a free turn.
#include "dungeon/ToolRun.h"
#include "platform/TempFolder.h"
#include "ui/HeadlessDriver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using vm::HeadlessDriver;

// The members of a group by tile: a resumed level places them weakest first by their saved HP,
// which a fresh level did not know yet, so the order may differ; who stands where may not.
nlohmann::json ByTile(nlohmann::json members) {
    std::sort(members.begin(), members.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a["tile"].dump() < b["tile"].dump();
    });
    return members;
}

nlohmann::json Play(const std::string& args) {
    return testing_support::RunToolForJson("battleplay", args);
}

TEST(ResumedRun, ANewProcessContinuesOnTheSameTileWithTheSameEnemiesAndNobodyMoves) {
    testing_support::TempFolder folder;
    const std::string store = (folder / "saves.db").string();
    // A new run: the automatic first step, then a few turns of the player, and the save.
    nlohmann::json played =
        Play("--store '" + store +
             "' --level 0 --seed 11 --do 'skip; step UP; step RIGHT; skip' --save");
    ASSERT_TRUE(played.contains("state"));
    EXPECT_TRUE(played["fresh"].get<bool>());
    for (const auto& result : played["results"]) {
        EXPECT_TRUE(result["settled"].get<bool>()) << result.dump();
    }
    const nlohmann::json saved = played["state"];
    EXPECT_GE(saved["turns"].get<int>(), 3) << "the first step and two skips are turns";
    EXPECT_FALSE(saved["enemies"].empty());

    // Resumed in another process, and the clock left running: the same level, and no turn.
    nlohmann::json resumed = Play("--store '" + store + "' --idle 3");
    ASSERT_TRUE(resumed.contains("state"));
    EXPECT_FALSE(resumed["fresh"].get<bool>());
    EXPECT_FALSE(resumed["results"][0]["turnEnded"].get<bool>());
    const nlohmann::json& now = resumed["state"];
    for (const char* field : {"player", "hp", "mp", "turns"}) {
        EXPECT_EQ(now[field], saved[field]) << field;
    }
    for (const char* group : {"enemies", "mapObjects"}) {
        EXPECT_EQ(ByTile(now[group]), ByTile(saved[group])) << group;
    }
    EXPECT_TRUE(now["ready"].get<bool>());
}

TEST(DriverActions, ABadActionIsNamedWithTheFormItNeeds) {
    const struct {
        const char* actions;
        const char* named;
    } cases[] = {
        {"step NORTH", "directions are UP"},
        {"attack 3", "a tile is written x,y"},
        {"attack 3,y", "a tile is written x,y"},
        {"skill 6 1,1", "the slot is 1 to 5"},
        {"skip now", "write skip"},
        {"dance", "actions are step, attack, skill, skip, wait, die and revive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        EXPECT_THROW(
            {
                try {
                    HeadlessDriver::Action::ParseList(std::string("skip; ") + c.actions);
                } catch (const std::invalid_argument& e) {
                    EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
                    throw;
                }
            },
            std::invalid_argument);
    }
    const auto actions = HeadlessDriver::Action::ParseList(" step DOWN_LEFT ;skill 2 4,5; wait ");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].direction, HeadlessDriver::MoveDirection::DOWN_LEFT);
    EXPECT_EQ(actions[1].slot, 2);
    EXPECT_EQ(actions[1].tile, vm::GridIndex(4, 5));
    EXPECT_EQ(actions[2].kind, HeadlessDriver::Action::Kind::Wait);
}

} // namespace

namespace {

// The advert revive saves nothing; the death is saved as it happens. A game closed after a
// revive resumes the run as it was last saved, with its player dead, and the death window takes
// over again; the count goes to the store with the run's next save.
TEST(ResumedRun, AReviveSavesNothingSoAQuitAfterItComesBackAsTheDeath) {
    testing_support::TempFolder folder;
    const std::string store = (folder / "saves.db").string();
    // Killed, revived by the advert, then the game is closed without a save of its own.
    nlohmann::json first = Play("--store '" + store + "' --level 0 --seed 5 --do 'die; revive'");
    ASSERT_TRUE(first.contains("state"));
    EXPECT_FALSE(first["state"]["dead"].get<bool>());
    EXPECT_EQ(first["state"]["adRevived"], 1);

    // The next start finds the player dead, where the death window takes over.
    nlohmann::json second = Play("--store '" + store + "' --idle 1");
    ASSERT_TRUE(second.contains("state"));
    EXPECT_FALSE(second["fresh"].get<bool>());
    EXPECT_TRUE(second["state"]["dead"].get<bool>());
    EXPECT_FALSE(second["state"]["ready"].get<bool>());
    EXPECT_EQ(second["state"]["adRevived"], 0) << "the death was saved, the revive was not";

    // A revive saved with the run counts from then on.
    nlohmann::json third = Play("--store '" + store + "' --do 'revive' --save");
    ASSERT_TRUE(third.contains("state"));
    EXPECT_EQ(third["state"]["adRevived"], 1);
    nlohmann::json fourth = Play("--store '" + store + "' --do 'die; revive'");
    ASSERT_TRUE(fourth.contains("state"));
    EXPECT_EQ(fourth["state"]["adRevived"], 1) << "no revive is left";
    EXPECT_TRUE(fourth["state"]["dead"].get<bool>());
}

} // namespace
