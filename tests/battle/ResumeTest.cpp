// A run saved by one process and resumed by another: the level comes back as it was saved and
// the resumed level gives nobody a free turn.
#include "battle/HeadlessDriver.h"
#include "dungeon/ToolRun.h"
#include "platform/TempFolder.h"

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

// The advert revive and the death, each saved as it happens and read back by a new process.
TEST(ResumedRun, AReviveStaysUsedAfterAQuitAndADeathComesBackAsADeath) {
    testing_support::TempFolder folder;
    const std::string store = (folder / "saves.db").string();
    // Killed, revived by the advert, then the game is closed without a save of its own.
    nlohmann::json first = Play("--store '" + store + "' --level 0 --seed 5 --do 'die; revive'");
    ASSERT_TRUE(first.contains("state"));
    EXPECT_FALSE(first["state"]["dead"].get<bool>());
    EXPECT_EQ(first["state"]["adRevived"], 1);

    // The next start: the count holds, so the second death has no revive left.
    nlohmann::json second = Play("--store '" + store + "' --do 'die; revive'");
    ASSERT_TRUE(second.contains("state"));
    EXPECT_FALSE(second["fresh"].get<bool>());
    EXPECT_EQ(second["state"]["adRevived"], 1) << "no extra revive after a quit";
    EXPECT_TRUE(second["state"]["dead"].get<bool>());

    // And the start after that finds the player dead, where the death window takes over.
    nlohmann::json third = Play("--store '" + store + "' --idle 1");
    ASSERT_TRUE(third.contains("state"));
    EXPECT_TRUE(third["state"]["dead"].get<bool>());
    EXPECT_FALSE(third["state"]["ready"].get<bool>());
    EXPECT_EQ(third["state"]["adRevived"], 1);
}

} // namespace
