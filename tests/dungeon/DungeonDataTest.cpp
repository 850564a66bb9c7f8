/*
 * Checks the state of a dungeon run: how Visit marks rooms, how a run goes to JSON and back, and
 * which records the reading refuses. The tests start from PreparedRun, which generates a level
 * from a fixed seed, or from a two-key record of a run without a map. Refusals run from tables: a
 * good record is copied, spoiled in one place and read, and the exception's text must name the
 * spoiled part.
 */
#include "dungeon/DungeonData.h"

#include "dungeon/DungeonGenerator.h"
#include "dungeon/LevelBounds.h"
#include "dungeon/SampleRows.h"
#include "support/Harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using vm::DungeonData;
using vm::GridIndex;
using vm::RoomVisitState;

namespace {

DungeonData PreparedRun(std::uint64_t seed) {
    // The seed must be in force before the generator draws, so that equal seeds give equal maps.
    testing_support::RandomScope random(seed);
    DungeonData run;
    vm::Korvo::DungeonGenerator generator(sample_rows::Boss3x2());
    run.mapData = generator.BuildDungeon();
    // One entry a room cell, not a tile, so the size is known only once the map is built.
    run.visitedMap =
        vm::Array2D<RoomVisitState>(run.mapData->numberOfRoomX, run.mapData->numberOfRoomY);
    return run;
}

// Counts over the whole grid, so a cell marked by mistake shows up as well as one left out.
int CountVisited(const DungeonData& run) {
    int n = 0;
    for (int x = 0; x < run.visitedMap.width(); ++x) {
        for (int y = 0; y < run.visitedMap.height(); ++y) {
            n += run.visitedMap(x, y) == RoomVisitState::Visited ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST(DungeonData, VisitingOneCellOfTheBossBlockVisitsTheWholeBlockOnly) {
    DungeonData run = PreparedRun(3);
    const auto& map = *run.mapData;
    GridIndex blockCell{-1, -1};
    int blockCells = 0;
    for (int x = 0; x < map.numberOfRoomX; ++x) {
        for (int y = 0; y < map.numberOfRoomY; ++y) {
            if (static_cast<int>(map.roomOpen(x, y)) & 16) {
                // The last match stays, a corner of the block, so the visit has to spread from
                // there to the other five cells.
                blockCell = {static_cast<short>(x), static_cast<short>(y)};
                ++blockCells;
            }
        }
    }
    ASSERT_EQ(blockCells, 6) << "a 3 x 2 boss block";
    // With false the index is a room cell; without it, as for the start below, it is a tile.
    run.Visit(blockCell, false);
    EXPECT_EQ(CountVisited(run), 6);

    // A tile of an ordinary room marks its cell and becomes the player's room.
    GridIndex start = map.startIndex;
    run.Visit(start);
    // Integer division turns a tile into its room cell: with rooms 11 wide, tile x = 16 lies in
    // column 1.
    GridIndex cell(start.x / map.roomWidth, start.y / map.roomHeight);
    EXPECT_EQ(run.playerRoomIndex, cell);
    EXPECT_EQ(run.visitedMap(cell.x, cell.y), RoomVisitState::Visited);
    EXPECT_EQ(CountVisited(run), 7);
    run.Visit(GridIndex(-1, 0), false); // off the room grid: nothing
    EXPECT_EQ(CountVisited(run), 7);
}

TEST(DungeonData, SavesAndReadsBackFieldByField) {
    DungeonData run = PreparedRun(8);
    run.dungeonLevel = 12;
    run.AdRevived = 1;
    run.Truns = 321;
    run.MapType = "Crypt";
    run.gold = 153.5f;
    run.enableMiniMap = true;
    run.analytics.push_back({11, 7, 90, 125.75});
    auto enemy = std::make_shared<vm::CharacterDynamicData>();
    enemy->CharacterId = 10003;
    enemy->HP = 17;
    enemy->Index = GridIndex(4, 5);
    run.enemyData.push_back(enemy);
    // An empty slot has to survive the round trip as well.
    run.treasureData.push_back(nullptr);
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Exp = 400;
    run.Visit(run.mapData->startIndex);

    nlohmann::json saved = run;
    DungeonData back = saved.get<DungeonData>();
    // The enemies read back are new objects, so this holds only if the comparison looks at the
    // records and not at the shared pointers.
    EXPECT_EQ(back, run);
    EXPECT_EQ(nlohmann::json(back).dump(), saved.dump()) << "the same bytes again";

    // A plain copy would share the enemy pointers, and the write of 1 would show in the run.
    DungeonData copy = run.Clone();
    copy.enemyData[0]->HP = 1;
    EXPECT_EQ(run.enemyData[0]->HP, 17) << "a clone shares no record";
}

TEST(DungeonData, ANewRunAndBadRecords) {
    // What a run saved before its first level holds: no map yet, the player.
    const nlohmann::json newRun = {{"mapData", nullptr}, {"playerData", nullptr}};
    // The other keys are absent, so reading must fall back to defaults for them.
    DungeonData fresh = newRun.get<DungeonData>();
    EXPECT_EQ(static_cast<int>(fresh.gold), 0) << "stored as 0.0652, read as 0";
    EXPECT_EQ(fresh.AdReviveRemain(), 1);
    EXPECT_TRUE(fresh.CanAdRevive());
    EXPECT_FALSE(fresh.mapData.has_value());

    struct Case {
        const char* what;
        nlohmann::json record;
        // Text the error must contain; for a nested field it is the path, with the element's
        // position in the list.
        const char* field;
    };
    // The id and the job are valid, so HP is the field left to complain about.
    const nlohmann::json badEnemy = {{"CharacterId", 1}, {"Job", 0}, {"HP", "x"}};
    for (const auto& c : {
             Case{"a count as text", {{"Truns", "many"}}, "Truns"},
             Case{"an enemy with a bad field", {{"enemyData", {badEnemy}}}, "enemyData[0].HP"},
             Case{"a visit map of a third state", {{"visitedMap", {{0, 2}}}}, "visitedMap"},
             Case{"an enemy that is no character",
                  {{"enemyData", {{{"HP", 3}}}}},
                  "enemyData[0].CharacterId"},
             Case{"a visit map larger than any room grid",
                  {{"visitedMap", std::vector<std::vector<int>>(101, std::vector<int>(1, 0))}},
                  "visitedMap: 101 x 1 cells is above 100 x 100"},
         }) {
        nlohmann::json record = newRun;
        // Replaces or adds whole top-level keys; the rest of the new run stays readable.
        record.update(c.record);
        try {
            record.get<DungeonData>();
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// A saved run is bounded before anything plays it: floors and counts far past play would
// overflow the turn loop and the HUD, and a level could never hold a character off its tiles or
// more characters than it has tiles (a level with 100,000 took half a minute to build).
TEST(DungeonData, NumbersAndCharactersNoLevelCouldHoldAreRefused) {
    const nlohmann::json saved = PreparedRun(8);
    const int width = saved["mapData"]["width"];
    const int height = saved["mapData"]["height"];
    auto enemyAt = [](int x, int y) {
        return nlohmann::json{{"CharacterId", 10003}, {"Job", 0}, {"Index", {{"x", x}, {"y", y}}}};
    };
    struct Case {
        const char* what;
        // A function, because some cases append to lists or need the generated level's size.
        std::function<void(nlohmann::json&)> spoil;
        const char* field;
    };
    const Case cases[] = {
        {"a floor below 0", [](nlohmann::json& r) { r["dungeonLevel"] = -1; }, "dungeonLevel"},
        {"the last floor of int", [](nlohmann::json& r) { r["dungeonLevel"] = 2147483647; },
         "dungeonLevel"},
        {"the first floor below int", [](nlohmann::json& r) { r["dungeonLevel"] = -2147483648LL; },
         "dungeonLevel"},
        {"the deepest floor at the end of int",
         [](nlohmann::json& r) { r["maxDungeonLevel"] = 2147483647; }, "maxDungeonLevel"},
        {"a turn counter at the end of int", [](nlohmann::json& r) { r["Truns"] = 2147483647; },
         "Truns"},
        {"revives below 0", [](nlohmann::json& r) { r["AdRevived"] = -1; }, "AdRevived"},
        {"a monster off the level",
         [&](nlohmann::json& r) { r["enemyData"].push_back(enemyAt(width + 3, 0)); },
         "is off the level's"},
        {"a box below the level",
         [&](nlohmann::json& r) { r["treasureData"].push_back(enemyAt(0, -1)); }, "treasureData"},
        {"more monsters than tiles",
         [&](nlohmann::json& r) {
             // The bound is inclusive to get one character too many: a 4 x 3 level gets 13 for its
             // 12 tiles. The remainder keeps each x on the level, so the count is refused and not
             // a position.
             for (int i = 0; i <= width * height; ++i) {
                 r["enemyData"].push_back(enemyAt(i % width, 0));
             }
         },
         "characters on a level of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one spoiled field from causing the next refusal.
        nlohmann::json record = saved;
        c.spoil(record);
        try {
            record.get<DungeonData>();
            ADD_FAILURE() << "read without complaint";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
    // The deepest floor allowed still reads, and its next floor is a number.
    nlohmann::json deep = saved;
    // The limit itself is accepted, and it must lie below the largest int for the addition to
    // hold.
    deep["dungeonLevel"] = vm::Korvo::MaxDungeonLevel;
    EXPECT_EQ(deep.get<DungeonData>().dungeonLevel + 1, vm::Korvo::MaxDungeonLevel + 1);
}
