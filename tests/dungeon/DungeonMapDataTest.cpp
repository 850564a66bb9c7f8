/*
 * Checks how a level map is written to JSON and read back. Generated levels from Level cover the
 * writing side and the round trip, while SmallRecord gives a tiny valid record whose values can be
 * checked by hand. The refusal test spoils one aspect of that record at a time and expects an
 * error naming the field. Together the tests fix the saved field names, the [x][y] order of the
 * grids, and which fields may be absent.
 */
#include "dungeon/DungeonMapData.h"

#include "SampleRows.h"
#include "dungeon/DungeonGenerator.h"
#include "support/Harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

using nlohmann::json;
using vm::GridIndex;
using vm::Korvo::DungeonMapData;

namespace {

// Returns just the map; the generator is gone afterwards, so tests here cannot look at its rooms.
// The scope fixes the draws for the seed.
DungeonMapData Level(const vm::Korvo::DungeonConfigData& row, std::uint64_t seed) {
    testing_support::LogCapture quiet;
    testing_support::RandomScope random(seed);
    return vm::Korvo::DungeonGenerator(row).BuildDungeon();
}

// A hand-made record of one 2 x 2 room cell of 3 x 3 tiles.
json SmallRecord() {
    // Outer arrays are columns, so map[1][1] and map[4][4] are the two floor tiles, which
    // roomTypes marks as start (2) and exit (3). The sizes agree, 2 cells x 3 tiles = 6. The two
    // rooms are not joined, and object, fog and trap share the start tile: reading checks the form
    // of a record, not whether the level can be played.
    return json::parse(R"({
        "width": 6, "height": 6, "numberOfRoomX": 2, "numberOfRoomY": 2,
        "roomWidth": 3, "roomHeight": 3,
        "map": [[43,43,43,43,43,43],[43,0,43,43,43,43],[43,43,43,43,43,43],
                [43,43,43,43,43,43],[43,43,43,43,0,43],[43,43,43,43,43,43]],
        "roomTypes": [[0,0,0,0,0,0],[0,2,0,0,0,0],[0,0,0,0,0,0],
                      [0,0,0,0,0,0],[0,0,0,0,3,0],[0,0,0,0,0,0]],
        "roomTiles": [[0,0,0,0,0,0],[0,1,0,0,0,0],[0,0,0,0,0,0],
                      [0,0,0,0,0,0],[0,0,0,0,1,0],[0,0,0,0,0,0]],
        "roomOpen": [[8,0],[0,2]],
        "rooms": null,
        "startIndex": {"x":1,"y":1}, "endIndex": {"x":4,"y":4},
        "enemyIndex": [], "bossIndex": [], "specialMosnterIndex": [], "objectIndex": [[{"x":1,"y":1}]],
        "fogIndex": [{"index":{"x":1,"y":1},"width":3,"height":3,"dynamicData":[{"CharacterId":60001,"Job":0,"ConfigLevel":3,"EnemyDataType":1}],"numberOfEmenies":2}],
        "treasureIndex": [{"index":{"x":4,"y":4},"direction":2,"isMonster":true}],
        "trapIndex": [{"index":{"x":1,"y":1},"width":3,"height":3,"triggerRate":5,"trapObjectId":10005}],
        "enemyLock": [], "bossLock": [],
        "wallLight": [{"index":{"x":1,"y":2},"position":{"x":1,"y":0.5,"z":2},"rotation":90}],
        "decorations": [{"resourcePath":"Map/Crypt/Bones","index":{"x":4,"y":4},"rotation":45}],
        "charaList": null
    })");
}

} // namespace

TEST(DungeonMapJson, WritesTheSavedFieldNamesWithColumnMajorGrids) {
    DungeonMapData m = Level(sample_rows::Boss3x2(), 3);
    json j = m;
    for (const char* key : {"width",       "height",     "map",           "roomTypes",
                            "rooms",       "roomOpen",   "numberOfRoomX", "numberOfRoomY",
                            "roomWidth",   "roomHeight", "roomTiles",     "startIndex",
                            "endIndex",    "enemyIndex", "bossIndex",     "specialMosnterIndex",
                            "objectIndex", "fogIndex",   "treasureIndex", "trapIndex",
                            "enemyLock",   "bossLock",   "wallLight",     "decorations",
                            "charaList"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    // The loop finds a missing name; the exact count also finds an added one.
    EXPECT_EQ(j.size(), 25u);
    // Fields without content are written as null rather than left out.
    EXPECT_TRUE(j["rooms"].is_null());
    EXPECT_TRUE(j["charaList"].is_null());
    ASSERT_EQ(j["map"].size(), static_cast<std::size_t>(m.width));
    EXPECT_EQ(j["map"][0].size(), static_cast<std::size_t>(m.height));
    const GridIndex s = m.startIndex;
    // Indexed by x first, then y; a grid written row by row would look up a different tile.
    EXPECT_EQ(j["map"][s.x][s.y], 0);
    EXPECT_EQ(j["roomTypes"][s.x][s.y], 2);
    EXPECT_EQ(j["roomOpen"].size(), static_cast<std::size_t>(m.numberOfRoomX));
    EXPECT_EQ(j["startIndex"], (json{{"x", s.x}, {"y", s.y}}));
}

TEST(DungeonMapJson, GeneratedLevelsRoundTrip) {
    for (const auto& row :
         {sample_rows::NoBoss(), sample_rows::Boss3x2(), sample_rows::WideCorridor()}) {
        DungeonMapData m = Level(row, 9);
        json j = m;
        DungeonMapData back = j.get<DungeonMapData>();
        EXPECT_EQ(back, m);
        // Catches a value that operator== might ignore but that would change the saved text.
        EXPECT_EQ(json(back).dump(), j.dump());
    }
}

TEST(DungeonMapJson, ReadsEveryNestedRecord) {
    DungeonMapData m = SmallRecord().get<DungeonMapData>();
    EXPECT_EQ(m.map(1, 1), 0);
    EXPECT_EQ(m.roomOpen(0, 0), vm::Korvo::RoomOpenDirection::T);
    EXPECT_EQ(m.roomTypes(4, 4), vm::Korvo::RoomType::Exit);
    ASSERT_EQ(m.fogIndex.size(), 1u);
    EXPECT_EQ(m.fogIndex[0].numberOfEmenies, 2);
    ASSERT_EQ(m.fogIndex[0].dynamicData.size(), 1u);
    EXPECT_EQ(m.fogIndex[0].dynamicData[0].CharacterId, 60001);
    EXPECT_EQ(m.fogIndex[0].dynamicData[0].ConfigLevel, 3);
    EXPECT_EQ(m.fogIndex[0].dynamicData[0].EnemyDataType, vm::EnemyWeight::EnemyDataType::Template);
    EXPECT_EQ(m.treasureIndex[0],
              (vm::Korvo::TreasureConfig{{4, 4}, vm::Korvo::RoomOpenDirection::D, true}));
    EXPECT_EQ(m.trapIndex[0].trapObjectId, 10005);
    EXPECT_EQ(m.wallLight[0].position, engine::Vector3(1, 0.5f, 2));
    EXPECT_EQ(m.decorations[0].resourcePath, "Map/Crypt/Bones");
    EXPECT_FALSE(m.charaList.has_value());
    // The record has whole numbers where the map holds floats; nlohmann compares numbers by value,
    // so 1 and 1.0 are equal here.
    EXPECT_EQ(json(m)["wallLight"], SmallRecord()["wallLight"]);
}

TEST(DungeonMapJson, AWallWithoutTypeReadsAsTheFullWall) {
    json j = SmallRecord();
    // This value is below the accepted range of 0 to 47 but is read as 43, unlike 48, which is
    // refused.
    j["map"][0][0] = -1;
    EXPECT_EQ(j.get<DungeonMapData>().map(0, 0), 43);
}

TEST(DungeonMapJson, MissingListsReadAsEmpty) {
    json j = SmallRecord();
    for (const char* key : {"enemyIndex", "fogIndex", "wallLight", "decorations", "charaList"}) {
        j.erase(key);
    }
    // A list set to null has to read the same way as one that is absent. This leniency is for
    // lists: a missing endIndex or map is refused.
    j["bossLock"] = nullptr;
    DungeonMapData m = j.get<DungeonMapData>();
    EXPECT_TRUE(m.enemyIndex.empty());
    EXPECT_TRUE(m.fogIndex.empty());
    EXPECT_TRUE(m.bossLock.empty());
}

TEST(DungeonMapJson, RefusesRecordsThatWouldBreakTheLevelBuild) {
    // The field text must appear in the error message, so some cases spell out more of it to pin
    // down which check fired. Each spoil function changes a fresh copy of the small record.
    struct Case {
        const char* field;
        std::function<void(json&)> spoil;
    };
    const Case cases[] = {
        {"'map'",
         [](json& j) {
             j.erase("map");
         }},
        {"'map'",
         [](json& j) {
             // Leaves 5 columns while width still says 6.
             j["map"].erase(0);
         }},
        {"'map' column 2",
         [](json& j) {
             j["map"][2].erase(0);
         }},
        {"'map'",
         [](json& j) {
             // One above the highest wall type, 47.
             j["map"][1][1] = 48;
         }},
        {"'map'",
         [](json& j) {
             j["map"][1][1] = "floor";
         }},
        {"'roomTiles'",
         [](json& j) {
             j["roomTiles"][0][0] = 7;
         }},
        {"'roomTypes'",
         [](json& j) {
             j["roomTypes"][0][0] = -1;
         }},
        {"'roomOpen'",
         [](json& j) {
             // The six opening bits add up to 63 at most, so 64 is the first value outside.
             j["roomOpen"][1][1] = 64;
         }},
        {"'roomOpen'",
         [](json& j) {
             // One column where numberOfRoomX asks for two.
             j["roomOpen"] = json::array({json::array({8, 0})});
         }},
        {"'width'",
         [](json& j) {
             // The width must equal the room count times the room width, 2 x 3 = 6.
             j["width"] = 7;
         }},
        {"'roomWidth'",
         [](json& j) {
             j["roomWidth"] = 0;
         }},
        {"'startIndex'",
         [](json& j) {
             // Tiles run from 0 to 5, so 6 is the first one off the map.
             j["startIndex"] = {{"x", 6}, {"y", 0}};
         }},
        {"'endIndex'",
         [](json& j) {
             j.erase("endIndex");
         }},
        {"'enemyIndex'",
         [](json& j) {
             j["enemyIndex"] = json::array({{{"x", -1}, {"y", 2}}});
         }},
        {"'objectIndex'",
         [](json& j) {
             // Objects are lists within a list, so the check has to reach the tiles inside each
             // group.
             j["objectIndex"][0].push_back({{"x", 0}, {"y", 9}});
         }},
        {"'bossLock'",
         [](json& j) {
             j["bossLock"] = json::array({{{"x", 0}}});
         }},
        {"'treasureIndex'",
         [](json& j) {
             j["treasureIndex"][0]["index"] = {{"x", 99}, {"y", 0}};
         }},
        {"'fogIndex'",
         [](json& j) {
             j["fogIndex"] = 3;
         }},
        // Sizes whose products wrap around a 32-bit int: 4 x 2^30 tiles would read as 0.
        {"'roomWidth' 1073741824 is above 200",
         [](json& j) {
             // The width of 0 is chosen to match the wrapped product, so comparing sizes in 32
             // bits would accept it. Each size has to be held to its own limit before any
             // multiplication.
             j["roomWidth"] = 1 << 30;
             j["numberOfRoomX"] = 4;
             j["width"] = 0;
         }},
        {"'numberOfRoomY' 2147483647 is above 100",
         [](json& j) {
             j["numberOfRoomY"] = 2147483647;
             j["height"] = 2147483647;
         }},
        {"'roomHeight' -3 is below 1",
         [](json& j) {
             // Multiplied by 2 rooms this would also disagree with the height, but the message has
             // to name the real cause.
             j["roomHeight"] = -3;
         }},
        {"'width' times 'height'",
         [](json& j) {
             // Each size is just within its own limit and 100 x 200 = 20000 agrees with the width,
             // so what is left to refuse is the total of 400 million tiles.
             j["roomWidth"] = 200;
             j["roomHeight"] = 200;
             j["numberOfRoomX"] = 100;
             j["numberOfRoomY"] = 100;
             j["width"] = 20000;
             j["height"] = 20000;
         }},
        {"'map' column 0 must hold 6 values",
         [](json& j) {
             // Checked before anything is allocated for it.
             j["map"][0] = json::array();
         }},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, so the damage from one does not carry over to the next.
        json j = SmallRecord();
        c.spoil(j);
        try {
            j.get<DungeonMapData>();
            ADD_FAILURE() << "accepted a record with a bad " << c.field;
        } catch (const std::invalid_argument& e) {
            // The handler takes std::invalid_argument alone. An error thrown by the JSON library
            // itself, as for text in place of a number, is of another type and would fail the
            // test, so the reader has to report such cases in its own words.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos)
                << c.field << ": " << e.what();
        }
    }
}
