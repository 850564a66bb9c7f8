/*
 * Checks how a dungeon room is carved into tiles and what is then placed in it: object groups,
 * bosses, monsters, fog, traps and chests. LaidOut runs the layout steps in order, and Picture
 * turns a tile grid into text so that a whole room can be compared at once. Building a room from a
 * config can draw random numbers, so each test that does so first sets up a RandomScope, seeded or
 * scripted. Corner, boss, trap and chest positions are world tiles, while the tile grids use room
 * tiles; for a room at cell (0, 0) the two agree.
 */
#include "dungeon/DungeonRoom.h"

#include "support/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using vm::Array2D;
using vm::GridIndex;
using vm::Korvo::DungeonConfigData;
using vm::Korvo::DungeonRoom;
using vm::Korvo::RoomTile;
using vm::Korvo::RoomType;
using D = vm::Korvo::RoomOpenDirection;

namespace {

// Only sizes and corridor values are filled in. Tests for treasure, traps, chest monsters or fog
// set the matching rate themselves before the room is built, because the constructor already uses
// some of them.
DungeonConfigData Plain(int roomWidth, int roomHeight, int corridorWidth = 1) {
    DungeonConfigData d;
    d.RoomWidth = roomWidth;
    d.RoomHeight = roomHeight;
    d.CorridorLengthMin = 1;
    d.CorridorLengthMax = 2;
    d.CorridorWidth = corridorWidth;
    return d;
}

// A room laid out at its cell, as trimming does it.
DungeonRoom LaidOut(const DungeonConfigData& d, int corridorLength, D shape,
                    GridIndex cell = GridIndex(0, 0), int wScale = 1, int hScale = 1,
                    RoomType type = RoomType::Normal) {
    // The corridor length is passed in directly, so the minimum and maximum in the config do not
    // decide it here.
    DungeonRoom room(d, corridorLength, shape, cell, 1, false, wScale, hScale);
    room.SetRoomType(type);
    // The world index has to be known before the corners are searched, since the corner lists hold
    // world tiles. The corners also depend on the space that the layout step works out.
    room.UpdateWorldIndex();
    room.LayoutSapceAndCorridors();
    room.FindCorners();
    return room;
}

// Top row first: '#' wall, '.' floor, and one letter per other label.
std::vector<std::string> Picture(const Array2D<RoomTile>& tiles) {
    // Indexed by the numeric value of RoomTile, so the glyphs must stay in the order of the
    // enumerators. A new label needs a glyph at the end.
    static const char glyph[] = {'#', '.', 'o', 'e', 'B', '+', '$'};
    std::vector<std::string> rows;
    // Row y = 0 is the bottom of the room, so the rows are walked downwards to put the highest one
    // first in the text.
    for (int y = tiles.height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < tiles.width(); ++x) {
            row += glyph[static_cast<int>(tiles(x, y))];
        }
        rows.push_back(row);
    }
    return rows;
}

// Gives the x values of the floor tiles in one row, in room tiles and ascending. On the bottom or
// top row these are the columns where a corridor leaves the room.
std::vector<int> FloorColumnsOfRow(const DungeonRoom& room, int y) {
    std::vector<int> columns;
    for (int x = 0; x < room.roomWidth; ++x) {
        if (room.tiles(x, y) == RoomTile::Empty) {
            columns.push_back(x);
        }
    }
    return columns;
}

} // namespace

// The corridor length is kept free on both sides, also where no corridor opens: 9 - 2 * 2 = 5
// tiles of space, at 2 to 6 on each axis. The corridors run through the middle, column 4 and row
// 4.
TEST(RoomLayout, NineByNineRoomWithCorridorsUpAndLeft) {
    testing_support::RandomScope random(1);
    DungeonRoom room = LaidOut(Plain(9, 9), 2, D::TL);
    EXPECT_EQ(room.spaceWidth, 5);
    EXPECT_EQ(room.spaceHeight, 5);
    EXPECT_EQ(room.CornerArea(), 2);
    EXPECT_EQ(room.maxEnemies, 2);
    EXPECT_EQ(Picture(room.tiles), (std::vector<std::string>{
                                       "####.####",
                                       "####.####",
                                       "##.....##",
                                       "##.....##",
                                       ".......##",
                                       "##.....##",
                                       "##.....##",
                                       "#########",
                                       "#########",
                                   }));
}

// With length 1 the space is 7 - 2 * 1 = 5 tiles wide, and each corridor is a single tile in
// column 3 or row 3. Openings at the middle of the border let neighbouring cells of the same size
// join up.
TEST(RoomLayout, FourOpeningsMeetTheCellBorderOnAllSides) {
    testing_support::RandomScope random(1);
    DungeonRoom room = LaidOut(Plain(7, 7), 1, D::TRDL);
    EXPECT_EQ(Picture(room.tiles), (std::vector<std::string>{
                                       "###.###",
                                       "#.....#",
                                       "#.....#",
                                       ".......",
                                       "#.....#",
                                       "#.....#",
                                       "###.###",
                                   }));
}

// An even room with an even corridor has no middle column, so the corridor takes the two around
// the middle: columns 4 and 5, with four wall columns on either side.
TEST(RoomLayout, WideCorridorsAreCentred) {
    testing_support::RandomScope random(1);
    DungeonRoom room = LaidOut(Plain(10, 10, 2), 3, D::TD);
    EXPECT_EQ(FloorColumnsOfRow(room, 0), (std::vector<int>{4, 5}));
    EXPECT_EQ(FloorColumnsOfRow(room, 9), (std::vector<int>{4, 5}));
}

// A boss room of 3 x 2 cells measures 27 x 18 tiles, and cell (3, 1) puts its origin at world tile
// (27, 9). Its corridors must still meet those of ordinary one-cell rooms above and below.
TEST(RoomLayout, BossRoomCorridorsLineUpWithItsCentreCell) {
    testing_support::RandomScope random(1);
    DungeonConfigData d = Plain(9, 9);
    DungeonRoom ordinary = LaidOut(d, 2, D::TD);
    DungeonRoom boss = LaidOut(d, 2, D::TD, GridIndex(3, 1), 3, 2, RoomType::Boss);
    EXPECT_EQ(boss.roomWidth, 27);
    EXPECT_EQ(boss.roomHeight, 18);
    EXPECT_EQ(boss.worldIndex, GridIndex(27, 9));
    // The centre cell starts at tile 9 of the boss room.
    std::vector<int> expected;
    // The ordinary room opens at column 4, so the boss room has to open at 4 + 9 = 13.
    for (int x : FloorColumnsOfRow(ordinary, 0)) {
        expected.push_back(x + 9);
    }
    EXPECT_EQ(FloorColumnsOfRow(boss, 0), expected);
    EXPECT_EQ(FloorColumnsOfRow(boss, boss.roomHeight - 1), expected);
    // The doors stand where the corridor toward the exit leaves the room.
    ASSERT_EQ(boss.bossLockIndex.size(), 1u);
    // With corridor length 2 the upper corridor covers rows 16 and 17, and the lock stands on the
    // inner one. In world tiles that is (27 + 13, 9 + 16) = (40, 25).
    EXPECT_EQ(boss.bossLockIndex[0], boss.worldIndex + GridIndex(expected[0], 18 - 2));
}

TEST(RoomLayout, CornerSizeFollowsTheSpace) {
    struct Case {
        int sw, sh, s;
    };
    // The shorter side decides the size, whichever axis it lies on. The steps lie between 2 and 3
    // (size 0 to 1), 4 and 5 (1 to 2), and 7 and 8 (2 to 3); 12 x 12 shows that the size stays at
    // 3.
    const Case cases[] = {
        {9, 8, 3}, {12, 12, 3}, {9, 7, 2}, {9, 5, 2}, {9, 4, 1}, {9, 3, 1},
        {9, 2, 0}, {8, 5, 2},   {5, 9, 2}, {5, 4, 1}, {8, 3, 1}, {6, 2, 0},
        {4, 3, 1}, {3, 9, 1},   {3, 2, 0}, {2, 9, 0}, {1, 1, 0},
    };
    // CornerArea needs just the two space fields, so one room without a config serves all the
    // cases and no random source is involved.
    DungeonRoom room(D::None);
    for (const auto& c : cases) {
        room.spaceWidth = c.sw;
        room.spaceHeight = c.sh;
        EXPECT_EQ(room.CornerArea(), c.s) << c.sw << " x " << c.sh;
    }
}

// The space covers world tiles x 11 to 15 and y 2 to 6, with corner size 2. Left corners are 2 x
// 2, but right corners are three columns wide, so that together they fill all five columns. Row 4
// stays free between the lower and upper corners.
TEST(RoomLayout, CornerListsInWorldTiles) {
    testing_support::RandomScope random(3);
    // One cell right of the origin: world tiles start at x 9.
    DungeonRoom room = LaidOut(Plain(9, 9), 2, D::L, GridIndex(1, 0));
    ASSERT_EQ(room.cronerIndex.size(), 4u);
    // Whole lists are compared, so the order of tiles inside a corner matters: from the outer
    // column inwards, and from the outer row inwards within a column. The order of the four
    // corners among themselves is left open.
    auto has = [&](std::vector<GridIndex> list) {
        return std::find(room.cronerIndex.begin(), room.cronerIndex.end(), list) !=
               room.cronerIndex.end();
    };
    EXPECT_TRUE(has({{11, 2}, {11, 3}, {12, 2}, {12, 3}}));                   // lower-left
    EXPECT_TRUE(has({{15, 2}, {15, 3}, {14, 2}, {14, 3}, {13, 2}, {13, 3}})); // lower-right
    EXPECT_TRUE(has({{11, 6}, {11, 5}, {12, 6}, {12, 5}}));                   // upper-left
    EXPECT_TRUE(has({{15, 6}, {15, 5}, {14, 6}, {14, 5}, {13, 6}, {13, 5}})); // upper-right
}

TEST(RoomPlacement, ObjectGroupsUseEachCornerOnce) {
    testing_support::RandomScope random(5);
    DungeonRoom room = LaidOut(Plain(9, 9), 2, D::L);
    // A request for nothing returns 0 and uses up no corner: the four groups counted below all
    // come from the four calls after it.
    EXPECT_EQ(room.SetObjects(0), 0);
    EXPECT_EQ(room.SetObjects(3), 3);
    EXPECT_EQ(room.SetObjects(2), 2);
    EXPECT_EQ(room.SetObjects(1), 1);
    EXPECT_EQ(room.SetObjects(3), 3);
    ASSERT_EQ(room.objectIndex.size(), 4u);
    EXPECT_EQ(room.objectIndex[0].size(), 3u);
    EXPECT_EQ(room.objectIndex[1].size(), 2u);
    // Corners used up: the objects count as done, nothing is placed.
    EXPECT_EQ(room.SetObjects(3), 3);
    EXPECT_EQ(room.objectIndex.size(), 4u);
    // The groups hold 3 + 2 + 1 + 3 = 9 tiles, and finding nine labels also shows that no two
    // groups share a tile.
    auto labels = room.FindLabeledSpace(true);
    int objects = 0;
    for (const auto& row : Picture(labels)) {
        objects += static_cast<int>(std::count(row.begin(), row.end(), 'o'));
    }
    EXPECT_EQ(objects, 9);
}

// A corner of size zero is still used up by a call: it adds an empty group and returns 0. Only
// when all four are gone does the call return the requested number, so a caller that subtracts the
// result from what it still has to place comes to an end.
TEST(RoomPlacement, CornersOfSizeZeroGiveEmptyGroupsFirst) {
    testing_support::RandomScope random(5);
    DungeonRoom tiny = LaidOut(Plain(4, 4), 1, D::L); // a 2 x 2 space
    EXPECT_EQ(tiny.CornerArea(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tiny.SetObjects(2), 0);
    }
    EXPECT_EQ(tiny.objectIndex.size(), 4u);
    for (const auto& group : tiny.objectIndex) {
        EXPECT_TRUE(group.empty());
    }
    EXPECT_EQ(tiny.SetObjects(2), 2) << "no corner left";
    EXPECT_EQ(tiny.objectIndex.size(), 4u);
}

// The arguments are the number of bosses and the distance between them. The row starts at the
// centre minus half its length, rounded down: for two bosses 3 apart, 13 - 3 / 2 = 12, then 15.
// For three bosses 2 apart it is 13 - 4 / 2 = 11.
TEST(RoomPlacement, BossesStandInARowThroughTheCentre) {
    testing_support::RandomScope random(1);
    DungeonConfigData d = Plain(26, 9);
    DungeonRoom room = LaidOut(d, 2, D::TD);
    ASSERT_EQ(room.Center(), GridIndex(13, 4));
    room.SetBosses(3, 2);
    EXPECT_EQ(room.bossIndex, (std::vector<GridIndex>{{11, 4}, {13, 4}, {15, 4}}));
    room.bossIndex.clear();
    room.SetBosses(2, 3);
    EXPECT_EQ(room.bossIndex, (std::vector<GridIndex>{{12, 4}, {15, 4}}));
    room.bossIndex.clear();
    room.SetBosses(1, 5);
    EXPECT_EQ(room.bossIndex, (std::vector<GridIndex>{{13, 4}}));
}

TEST(RoomPlacement, MonstersAvoidTheChestAndTakenTiles) {
    auto script = std::make_shared<testing_support::ScriptedRandom>(9);
    testing_support::RandomScope random(script);
    DungeonRoom room = LaidOut(Plain(9, 9), 2, D::L);
    room.hasTreasure = true;
    ASSERT_EQ(room.Center(), GridIndex(4, 4));
    // Each try takes two numbers, x then y. (4, 4) is refused because the chest stands at the
    // centre, (1, 7) because it is a wall, and (3, 3) is taken.
    script->PushInts({4, 4, 1, 7, 3, 3});
    // Building the room may already have made requests, so the checks below count from here.
    const std::size_t before = script->IntRequests().size();
    ASSERT_TRUE(room.SetEnemies(false));
    EXPECT_EQ(room.enemyIndex, (std::vector<GridIndex>{{3, 3}}));
    // Drawn in the space without its last column and row.
    const auto& asked = script->IntRequests();
    // The space covers 2 to 6, and the upper bound 6 is exclusive, so 5 is the highest tile that
    // can be drawn.
    EXPECT_EQ(asked[before], std::make_pair(2, 6));
    EXPECT_EQ(asked[before + 1], std::make_pair(2, 6));
    // The ordinary monster already stands on (3, 3), so the special one is refused there and goes
    // to (5, 2), into its own list.
    script->PushInts({3, 3, 5, 2});
    ASSERT_TRUE(room.SetEnemies(true));
    EXPECT_EQ(room.specialMonsterIndex, (std::vector<GridIndex>{{5, 2}}));
}

TEST(RoomPlacement, MonstersStopAtTheRoomsCapAndAfterThirtyTries) {
    auto script = std::make_shared<testing_support::ScriptedRandom>(9);
    testing_support::RandomScope random(script);
    DungeonRoom room = LaidOut(Plain(9, 9), 2, D::L);
    ASSERT_EQ(room.maxEnemies, 2);
    room.enemyIndex = {{2, 2}, {3, 3}};
    const std::size_t before = script->IntRequests().size();
    EXPECT_FALSE(room.SetEnemies(false));
    EXPECT_EQ(script->IntRequests().size(), before) << "a full room draws nothing";

    room.enemyIndex = {{2, 2}};
    // Every try lands on the occupied tile (2, 2). Thirty tries with two draws each make 60
    // requests, after which the call gives up and returns false.
    for (int i = 0; i < 30; ++i) {
        script->PushInts({2, 2});
    }
    EXPECT_FALSE(room.SetEnemies(false));
    EXPECT_EQ(script->IntRequests().size(), before + 60);
}

// The fog is decided before the labels are written: the two ordinary monsters become a number in
// the fog record, their list is emptied, and tile (2, 2) stays floor. A single ordinary monster is
// not enough for fog, even at a rate of 100.
TEST(RoomPlacement, WarFogTakesTheOrdinaryMonsters) {
    testing_support::RandomScope random(2);
    DungeonConfigData d = Plain(9, 9);
    d.WarFogRate = 100;
    DungeonRoom room = LaidOut(d, 2, D::L);
    room.enemyIndex = {{2, 2}, {3, 3}};
    room.specialMonsterIndex = {{5, 5}};
    auto labels = room.FindLabeledSpace(false);
    ASSERT_TRUE(room.fogConfig.has_value());
    EXPECT_EQ(room.fogConfig->numberOfEmenies, 2);
    EXPECT_EQ(room.fogConfig->index, GridIndex(4, 4));
    EXPECT_EQ(room.fogConfig->width, 9);
    EXPECT_TRUE(room.enemyIndex.empty());
    EXPECT_EQ(labels(2, 2), RoomTile::Empty);
    EXPECT_EQ(labels(5, 5), RoomTile::Enemy) << "special monsters stay";

    DungeonRoom lone = LaidOut(d, 2, D::L);
    lone.enemyIndex = {{2, 2}};
    lone.FindLabeledSpace(false);
    EXPECT_FALSE(lone.fogConfig.has_value());
    EXPECT_EQ(lone.enemyIndex.size(), 1u);
}

// Cell (1, 1) starts at world tile (9, 9), so the centre (4, 4) becomes (13, 13) in both records.
// The trap record carries the size of the whole room, 9 x 9, not that of the 5 x 5 space.
TEST(RoomPlacement, FinalLabellingMakesTrapAndTreasureRecords) {
    testing_support::RandomScope random(2);
    DungeonConfigData d = Plain(9, 9);
    d.FallingTrapRate = 100;
    d.ChestMonsterRate = 100;
    d.FallingTrapObjectId = 10005;
    d.FallingTrapTriggerRate = 12;
    DungeonRoom room = LaidOut(d, 2, D::TL, GridIndex(1, 1));
    EXPECT_TRUE(room.hasFallingTrap);
    EXPECT_TRUE(room.isChestMonster);
    room.hasTreasure = true;
    // Given in world tiles; less the origin (9, 9) it must show up at label (3, 4).
    room.bossIndex = {{12, 13}};
    auto labels = room.FindLabeledSpace(false);
    ASSERT_TRUE(room.trapConfig.has_value());
    EXPECT_EQ(*room.trapConfig, (vm::Korvo::TrapConfig{{13, 13}, 9, 9, 12, 10005}));
    ASSERT_TRUE(room.treasureConfig.has_value());
    EXPECT_EQ(*room.treasureConfig, (vm::Korvo::TreasureConfig{{13, 13}, D::TL, true}));
    EXPECT_EQ(labels(4, 4), RoomTile::Chest);
    EXPECT_EQ(labels(3, 4), RoomTile::Boss);
    EXPECT_EQ(room.tiles(4, 4), RoomTile::Empty) << "the room's own tiles stay unlabelled";
}

// Both setters decide again whether the room has a treasure, so a change of type or dead end takes
// effect at once, and a treasure already granted can be lost.
TEST(RoomTreasure, OnlyANormalDeadEndHoldsOne) {
    testing_support::RandomScope random(2);
    DungeonConfigData d = Plain(9, 9);
    d.TreasureRate = 100;
    DungeonRoom room(d, 2, D::L, GridIndex(0, 0), 1, false, 1, 1);
    room.SetRoomType(RoomType::Normal);
    EXPECT_FALSE(room.hasTreasure) << "not a dead end";
    room.SetDeadEnd(true);
    EXPECT_TRUE(room.hasTreasure);
    room.SetRoomType(RoomType::Start);
    EXPECT_FALSE(room.hasTreasure);

    d.TreasureRate = 0;
    DungeonRoom poor(d, 2, D::L, GridIndex(0, 0), 1, false, 1, 1);
    poor.SetDeadEnd(true);
    EXPECT_FALSE(poor.hasTreasure);
}

// A rate of zero makes no draw at all, so the random sequence for everything after it stays the
// same.
TEST(RoomTreasure, ChancesAreDrawnOnlyWhenTheirRateIsSet) {
    auto script = std::make_shared<testing_support::ScriptedRandom>(1);
    testing_support::RandomScope random(script);
    DungeonConfigData d = Plain(9, 9);
    DungeonRoom none(d, 2, D::L, GridIndex(0, 0), 1, false, 1, 1);
    EXPECT_TRUE(script->IntRequests().empty());
    d.FallingTrapRate = 10;
    d.ChestMonsterRate = 10;
    // The trap draws first, then the chest monster. The rate itself still counts as a hit: 10
    // against 10 succeeds and 11 against 10 fails.
    script->PushInts({10, 11});
    DungeonRoom both(d, 2, D::L, GridIndex(0, 0), 1, false, 1, 1);
    EXPECT_TRUE(both.hasFallingTrap);
    EXPECT_FALSE(both.isChestMonster);
    EXPECT_EQ(script->IntRequests().size(), 2u);
}

// Even a 1 x 1 space allows two monsters, so 2 is the cap for small rooms.
TEST(RoomSize, EnemyCapFromTheSpace) {
    EXPECT_EQ(DungeonRoom::CalculateNumberOfEnemy(5, 5), 2);
    EXPECT_EQ(DungeonRoom::CalculateNumberOfEnemy(9, 9), 5);
    EXPECT_EQ(DungeonRoom::CalculateNumberOfEnemy(1, 1), 2);
    EXPECT_EQ(DungeonRoom::CalculateNumberOfEnemy(10, 7), 5);
}
