/*
 * Generates levels from sample rows under fixed seeds and checks the finished map and the
 * generator's room list against the rules of a playable level. Generate produces a level, and
 * Faults inspects it and returns readable descriptions of what is wrong, so a sweep over many
 * seeds can report them together. The small helpers below translate between tiles, room cells and
 * opening bits, and RoomDistance walks the openings to measure the critical path. Further tests
 * pin down single rules: boss block values, branch shapes, search budgets, size limits and refused
 * rows.
 */
#include "dungeon/DungeonGenerator.h"

#include "SampleRows.h"
#include "dungeon/DungeonResource.h"
#include "dungeon/LevelGeometry.h"
#include "support/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using vm::GridIndex;
using vm::Korvo::DungeonConfigData;
using vm::Korvo::DungeonGenerationError;
using vm::Korvo::DungeonGenerator;
using vm::Korvo::DungeonMapData;
using vm::Korvo::DungeonRoom;
using vm::Korvo::RoomTile;
using vm::Korvo::RoomType;
using D = vm::Korvo::RoomOpenDirection;

namespace {

// The generator is kept beside its map because the checks also read its room list, its start, exit
// and boss rooms, and the row as it adjusted it.
struct Generated {
    DungeonMapData map;
    std::unique_ptr<DungeonGenerator> generator;
};

// A budget of 0 leaves the generator's own search limits in place, and starts is then ignored. The
// seed is set anew on each call, so the result does not depend on levels generated earlier in the
// same test.
Generated Generate(const DungeonConfigData& row, std::uint64_t seed, int budget = 0,
                   int starts = 0) {
    testing_support::LogCapture quiet;
    testing_support::RandomScope random(seed);
    Generated g;
    g.generator = std::make_unique<DungeonGenerator>(row, "test row");
    if (budget > 0) {
        g.generator->SetSearchBudget(budget, starts);
    }
    g.map = g.generator->BuildDungeon();
    return g;
}

// The order matters: opposite sides sit next to each other, so side ^ 1 turns 0 into 1 and 2 into
// 3, and back. SideBits must keep the same order, since one index is used for both arrays. Up is
// +y.
const GridIndex Sides[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
const D SideBits[] = {D::L, D::R, D::T, D::D};

// Has to be asked before roomOpen is read at a neighbour, because a step from an edge cell leaves
// the grid.
bool InRooms(const DungeonMapData& m, GridIndex c) {
    return c.x >= 0 && c.y >= 0 && c.x < m.numberOfRoomX && c.y < m.numberOfRoomY;
}

bool IsBlock(D shape) {
    return HasAny(shape, D::E);
}

// Whether a room cell leads into its neighbour on one side: by its opening, or for a boss cell
// where a corridor attaches, vertically out of the block.
bool Leads(const DungeonMapData& m, GridIndex cell, int side) {
    const D shape = m.roomOpen(cell.x, cell.y);
    if (HasAny(shape, SideBits[side])) {
        return true;
    }
    // A boss cell's own bits describe openings inside the block, so the way out is found from the
    // neighbour instead. The lower middle cell of a 3 x 2 block has no downward bit, yet it leads
    // down when the cell below is in the grid and not part of the block.
    const GridIndex next = cell + Sides[side];
    const bool vertical = SideBits[side] == D::T || SideBits[side] == D::D;
    return HasAny(shape, D::C) && vertical && InRooms(m, next) &&
           !IsBlock(m.roomOpen(next.x, next.y));
}

// Room-cell steps from one cell to another through joined openings; -1 when not joined.
int RoomDistance(const DungeonMapData& m, GridIndex from, GridIndex to) {
    // The distance map also serves as the visited set. The search is breadth first, so the first
    // distance stored for a cell is the shortest one and is never replaced.
    std::map<std::pair<int, int>, int> distance{{{from.x, from.y}, 0}};
    std::queue<GridIndex> open;
    open.push(from);
    while (!open.empty()) {
        GridIndex cell = open.front();
        open.pop();
        if (cell == to) {
            return distance[{cell.x, cell.y}];
        }
        for (int side = 0; side < 4; ++side) {
            GridIndex next = cell + Sides[side];
            // Both cells must lead into each other, so a one-sided opening does not count as a way
            // through. InRooms comes first because Leads reads the cell it is given.
            if (InRooms(m, next) && Leads(m, cell, side) && Leads(m, next, side ^ 1) &&
                !distance.count({next.x, next.y})) {
                distance[{next.x, next.y}] = distance[{cell.x, cell.y}] + 1;
                open.push(next);
            }
        }
    }
    return -1;
}

bool OnMap(const DungeonMapData& m, GridIndex t) {
    return t.x >= 0 && t.y >= 0 && t.x < m.width && t.y < m.height;
}

// Takes a tile that lies on the map; division would round a small negative coordinate to cell 0
// and hide the error.
GridIndex CellOf(const DungeonMapData& m, GridIndex tile) {
    return GridIndex(tile.x / m.roomWidth, tile.y / m.roomHeight);
}

// Everything a generated level must hold; returns what it breaks.
std::vector<std::string> Faults(const Generated& g, const DungeonConfigData& row) {
    const DungeonMapData& m = g.map;
    const DungeonGenerator& gen = *g.generator;
    std::vector<std::string> faults;
    // Faults are collected rather than asserted, so one bad level shows several symptoms at once
    // and the caller can add the seed.
    auto fault = [&](const std::string& what) {
        faults.push_back(what);
    };

    if (m.width != m.numberOfRoomX * row.RoomWidth ||
        m.height != m.numberOfRoomY * row.RoomHeight) {
        // The checks below rely on these sizes for their loops and for turning tiles into cells,
        // so going on would only bury this fault under others.
        fault("size disagrees with the room grid");
        return faults;
    }

    // Wall types: every wall has a piece, floors are 0 exactly where a room carved floor.
    int floors = 0;
    for (int x = 0; x < m.width; ++x) {
        for (int y = 0; y < m.height; ++y) {
            const int type = m.map(x, y);
            if (type < 0 || type > 47) {
                fault("wall type " + std::to_string(type) + " at " + GridIndex(x, y).Name());
            }
            // Compares two yes-or-no answers: type 0 must go with a label other than Wall, and
            // types 1 to 47 with the Wall label. Either mismatch is a fault.
            if ((type == 0) != (m.roomTiles(x, y) != RoomTile::Wall)) {
                fault("floor and labels disagree at " + GridIndex(x, y).Name());
            }
            floors += type == 0 ? 1 : 0;
        }
    }

    // Every floor tile reachable from the start, in plain steps.
    if (!OnMap(m, m.startIndex) || m.map(m.startIndex.x, m.startIndex.y) != 0) {
        fault("start is not on a floor tile");
    } else {
        // One flag per tile, stored column by column: on a map 30 tiles high, tile (2, 5) is at 2
        // * 30 + 5 = 65.
        std::vector<char> seen(static_cast<std::size_t>(m.width * m.height), 0);
        std::queue<GridIndex> open;
        open.push(m.startIndex);
        seen[static_cast<std::size_t>(m.startIndex.x * m.height + m.startIndex.y)] = 1;
        int reached = 0;
        while (!open.empty()) {
            GridIndex t = open.front();
            open.pop();
            ++reached;
            for (auto step : Sides) {
                GridIndex n = t + step;
                // For a step off the map this number is meaningless, so OnMap must stay the first
                // condition below, ahead of both array reads.
                auto at = static_cast<std::size_t>(n.x * m.height + n.y);
                if (OnMap(m, n) && m.map(n.x, n.y) == 0 && !seen[at]) {
                    // Marked when queued, not when taken out, so a tile with several floor
                    // neighbours enters the queue once and reached counts it once.
                    seen[at] = 1;
                    open.push(n);
                }
            }
        }
        // The walk counts distinct floor tiles, so the difference is the number of tiles cut off
        // from the start.
        if (reached != floors) {
            fault(std::to_string(floors - reached) + " floor tiles cannot be reached");
        }
    }

    // Room openings are reciprocal, and lead only into rooms.
    for (int x = 0; x < m.numberOfRoomX; ++x) {
        for (int y = 0; y < m.numberOfRoomY; ++y) {
            const GridIndex cell(x, y);
            const D shape = m.roomOpen(x, y);
            if (IsBlock(shape)) {
                // Boss cells open inside their block; where a corridor attaches, the room
                // outside must open toward it.
                for (int side = 0; side < 4; ++side) {
                    const GridIndex next = cell + Sides[side];
                    if (HasAny(shape, D::C) && Leads(m, cell, side) &&
                        !IsBlock(m.roomOpen(next.x, next.y)) &&
                        !HasAny(m.roomOpen(next.x, next.y), Opposite(SideBits[side]))) {
                        fault("no corridor meets the boss cell " + cell.Name());
                    }
                }
                // Block cells follow their own opening rules, so the two-way check below is for
                // ordinary rooms.
                continue;
            }
            for (int side = 0; side < 4; ++side) {
                const GridIndex next = cell + Sides[side];
                // A closed side is checked as well: the neighbour must not open toward it. Boss
                // neighbours are left out here, as their bits describe the inside of the block.
                if (!HasAny(shape, SideBits[side])) {
                    if (InRooms(m, next) && !IsBlock(m.roomOpen(next.x, next.y)) &&
                        HasAny(m.roomOpen(next.x, next.y), Opposite(SideBits[side]))) {
                        fault("room " + next.Name() + " opens toward " + cell.Name() +
                              " which does not open back");
                    }
                    continue;
                }
                if (!InRooms(m, next) || m.roomOpen(next.x, next.y) == D::None) {
                    fault("room " + cell.Name() + " opens toward nothing");
                } else if (!Leads(m, next, side ^ 1)) {
                    // Leads is used instead of a plain bit test because a boss cell can accept a
                    // corridor without having the matching bit.
                    fault("room " + cell.Name() + " opens toward " + next.Name() +
                          " which does not open back");
                }
            }
        }
    }

    // No two placements on one tile; each on floor of the right kind of room.
    std::map<std::pair<int, int>, std::string> taken;
    // One map of taken tiles is shared by all the calls below, so a clash between different kinds,
    // such as a monster on the start tile, is found too.
    auto place = [&](GridIndex t, const char* what, RoomType roomType) {
        if (!OnMap(m, t)) {
            fault(std::string(what) + " off the map at " + t.Name());
            // Leaves before the grids are read, which needs a tile on the map.
            return;
        }
        // On a clash emplace keeps the first entry and returns it, so the message can name both
        // placements.
        auto [it, fresh] = taken.emplace(std::make_pair(t.x, t.y), what);
        if (!fresh) {
            fault(std::string(what) + " and " + it->second + " share " + t.Name());
        }
        if (m.map(t.x, t.y) != 0) {
            fault(std::string(what) + " on a wall at " + t.Name());
        }
        if (m.roomTypes(t.x, t.y) != roomType) {
            fault(std::string(what) + " in a room of the wrong type at " + t.Name());
        }
    };
    for (const auto& group : m.objectIndex) {
        for (auto t : group) {
            place(t, "object", RoomType::Normal);
        }
    }
    for (auto t : m.enemyIndex) {
        place(t, "monster", RoomType::Normal);
    }
    for (auto t : m.specialMosnterIndex) {
        place(t, "special monster", RoomType::Normal);
    }
    for (const auto& treasure : m.treasureIndex) {
        place(treasure.index, "treasure", RoomType::Normal);
    }
    for (auto t : m.bossIndex) {
        place(t, "boss", RoomType::Boss);
    }
    for (auto t : m.bossLock) {
        place(t, "boss door", RoomType::Boss);
    }
    place(m.startIndex, "start", RoomType::Start);
    place(m.endIndex, "exit", RoomType::Exit);

    // The critical path has the stated length.
    const int depth = std::max(1, row.CriticalPathDepth);
    if (gen.StartRoom()->depth != depth) {
        fault("start room at depth " + std::to_string(gen.StartRoom()->depth));
    }
    // Without a boss, a path of depth 6 is 6 steps. With one, the walk takes a step into the
    // block, BossRoomScaleY - 1 steps up through it and a step out to the exit: for a block two
    // cells high that is 6 + 2 + 1 = 9.
    const int expected = row.HasBossRoom() ? depth + row.BossRoomScaleY + 1 : depth;
    const int distance = RoomDistance(m, CellOf(m, m.startIndex), CellOf(m, m.endIndex));
    if (distance != expected) {
        fault("start and exit are " + std::to_string(distance) + " rooms apart, not " +
              std::to_string(expected));
    }
    int critical = 0;
    for (const auto& room : gen.RoomList()) {
        critical += room->criticalPath ? 1 : 0;
        if (room->depth > std::max(depth, row.ExtendedPathDepth)) {
            fault("a room at depth " + std::to_string(room->depth));
        }
        // The length range is half open: the minimum is allowed and the maximum is not. The boss
        // room is exempt.
        if (room.get() != gen.BossRoom() && (room->corridorLength < row.CorridorLengthMin ||
                                             room->corridorLength >= row.CorridorLengthMax)) {
            fault("corridor length " + std::to_string(room->corridorLength));
        }
    }
    // A path of depth 6 has 7 rooms, one more than its steps. A boss row adds the boss room,
    // counted once however many cells it covers, and the exit behind it, which makes 9.
    if (critical != depth + 1 + (row.HasBossRoom() ? 2 : 0)) {
        fault(std::to_string(critical) + " rooms on the critical path");
    }
    // Behind a boss the exit sits above the block and may open downward and nowhere else. Without
    // a boss it may have any of the shapes listed as path ends.
    const D exitShape = gen.ExitRoom()->openDirection;
    if (row.HasBossRoom() ? exitShape != D::D
                          : std::find(DungeonGenerator::RoomOpenDirectionsEnd.begin(),
                                      DungeonGenerator::RoomOpenDirectionsEnd.end(),
                                      exitShape) == DungeonGenerator::RoomOpenDirectionsEnd.end()) {
        fault("exit room shape " + RoomOpenDirectionName(exitShape));
    }
    if (static_cast<int>(m.bossIndex.size()) != (row.HasBossRoom() ? row.BossCount : 0)) {
        fault(std::to_string(m.bossIndex.size()) + " bosses");
    }
    return faults;
}

// The name becomes the last part of the test's name, where GoogleTest accepts just letters, digits
// and underscores.
struct SweepCase {
    const char* name;
    DungeonConfigData row;
};

class GeneratorSweep : public ::testing::TestWithParam<SweepCase> {};

} // namespace

TEST_P(GeneratorSweep, EveryLevelIsSound) {
    const DungeonConfigData row = GetParam().row;
    int withFog = 0, withTreasure = 0, withExtension = 0;
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        Generated g = Generate(row, seed);
        // Takes the row as the generator holds it, not the sample, because the generator may
        // change it: an even boss width of 4 becomes 5.
        auto faults = Faults(g, g.generator->ConfigData());
        std::ostringstream text;
        for (const auto& f : faults) {
            text << "\n  " << f;
        }
        // Stops at the first bad seed and prints it, so the level can be generated again alone.
        ASSERT_TRUE(faults.empty()) << "seed " << seed << ":" << text.str();
        withFog += g.map.fogIndex.empty() ? 0 : 1;
        withTreasure += g.map.treasureIndex.empty() ? 0 : 1;
        for (const auto& room : g.generator->RoomList()) {
            if (!room->criticalPath) {
                ++withExtension;
                // One branch room is enough: the counter is for levels with an extension, not for
                // rooms.
                break;
            }
        }
    }
    // The sweep reaches the features it means to check.
    EXPECT_GT(withFog, 0);
    EXPECT_GT(withTreasure, 0);
    EXPECT_GT(withExtension, 0);
}

INSTANTIATE_TEST_SUITE_P(RowShapes, GeneratorSweep,
                         ::testing::Values(SweepCase{"NoBoss", sample_rows::NoBoss()},
                                           SweepCase{"Boss3x2", sample_rows::Boss3x2()},
                                           SweepCase{"WideCorridor", sample_rows::WideCorridor()},
                                           SweepCase{"FlatBossWideCorridor",
                                                     sample_rows::FlatBossWideCorridor()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Generator, SameSeedSameLevelByteForByte) {
    for (const auto& row : {sample_rows::NoBoss(), sample_rows::Boss3x2()}) {
        const std::string first = nlohmann::json(Generate(row, 77).map).dump();
        const std::string again = nlohmann::json(Generate(row, 77).map).dump();
        const std::string other = nlohmann::json(Generate(row, 78).map).dump();
        EXPECT_EQ(first, again);
        // Guards against a generator that ignores its seed, which would pass the comparison above.
        EXPECT_NE(first, other);
    }
}

// Each value is a sum of bits: 16 marks the block, 32 the middle column where corridors attach,
// and 8, 4, 2 and 1 open up, right, down and left. The lower left cell opens up and right, 16 + 8
// + 4 = 28; the upper middle one opens right, down and left, 32 + 16 + 4 + 2 + 1 = 55.
TEST(Generator, BossBlockFillersByCell) {
    Generated g = Generate(sample_rows::Boss3x2(), 5);
    const GridIndex b = g.generator->BossRoom()->index;
    auto at = [&](int i, int j) {
        return static_cast<int>(g.map.roomOpen(b.x + i, b.y + j));
    };
    EXPECT_EQ(at(0, 0), 28);
    EXPECT_EQ(at(0, 1), 22);
    EXPECT_EQ(at(1, 0), 61);
    EXPECT_EQ(at(1, 1), 55);
    EXPECT_EQ(at(2, 0), 25);
    EXPECT_EQ(at(2, 1), 19);
    EXPECT_EQ(g.generator->BossRoom()->roomType(), RoomType::Boss);
    // The room object describes the block as a whole, entered from below and left at the top,
    // while the grid holds the values of the single cells.
    EXPECT_EQ(g.generator->BossRoom()->openDirection, D::TD);
}

TEST(Generator, EvenBossWidthIsRaisedToOdd) {
    DungeonConfigData row = sample_rows::FlatBossWideCorridor();
    // The test means nothing unless the sample starts with an even width, so a change to the
    // sample is caught here.
    ASSERT_EQ(row.BossRoomScaleX, 4);
    Generated g = Generate(row, 3);
    EXPECT_EQ(g.generator->ConfigData().BossRoomScaleX, 5);
    EXPECT_EQ(g.generator->BossRoom()->wScale, 5);
    const GridIndex b = g.generator->BossRoom()->index;
    std::vector<int> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(static_cast<int>(g.map.roomOpen(b.x + i, b.y)));
    }
    // One cell high: the cells between the ends and the middle are the unnamed E + R + L.
    EXPECT_EQ(cells, (std::vector<int>{20, 21, 61, 21, 17}));
    EXPECT_EQ(RoomOpenDirectionName(static_cast<D>(cells[1])), "E_RL");

    row.BossRoomScaleX = 3;
    // An odd width already has a middle column and has to stay as it is.
    EXPECT_EQ(Generate(row, 3).generator->ConfigData().BossRoomScaleX, 3);
}

// With depth 1 the path is just start and exit. Objects and monsters belong in Normal rooms, and
// there are none here, so the lists must stay empty without the generator failing.
TEST(Generator, ShortestCriticalPathIsTwoRoomsAndPlacesNothing) {
    DungeonConfigData row = sample_rows::NoBoss();
    row.CriticalPathDepth = 1;
    row.ExtendedPathDepth = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Generated g = Generate(row, seed);
        ASSERT_EQ(g.generator->RoomList().size(), 2u);
        EXPECT_TRUE(g.map.objectIndex.empty());
        EXPECT_TRUE(g.map.enemyIndex.empty());
        EXPECT_TRUE(g.map.specialMosnterIndex.empty());
        EXPECT_TRUE(g.generator->StartRoom()->isDeadEnd());
        EXPECT_TRUE(Faults(g, row).empty());
    }
}

TEST(Generator, CriticalRoomsHaveOneWayBackAndOneForward) {
    DungeonConfigData row = sample_rows::NoBoss();
    // Without branches each room keeps the openings of the critical path, so they can be counted
    // exactly.
    row.ExtendedPathDepth = 0;
    Generated g = Generate(row, 11);
    auto openings = [](D shape) {
        int n = 0;
        for (D side : {D::L, D::R, D::T, D::D}) {
            n += HasAny(shape, side) ? 1 : 0;
        }
        return n;
    };
    for (const auto& room : g.generator->RoomList()) {
        const bool end =
            room.get() == g.generator->StartRoom() || room.get() == g.generator->ExitRoom();
        EXPECT_EQ(openings(room->openDirection), end ? 1 : 2) << room->index.Name();
    }
}

// A branch may only open toward empty cells, and the room may also stay as it is: the current
// shape is one of its choices, so drawing it grows nothing.
TEST(Generator, ExtensionShapesKeepTheOpeningsAddOnlyTowardEmptyCellsAndIncludeTheCurrent) {
    // Here taken holds the sides whose neighbouring cell is not empty. The shapes are compared as
    // a list, so their order counts too, with the current shape first.
    struct Case {
        D current;
        D taken;
        std::vector<D> shapes;
    };
    // From TD the closed sides are L and R. With both free there are 2 x 2 = 4 choices; with L
    // taken just R can be added, leaving TD and TRD.
    const Case cases[] = {
        {D::TD, D::None, {D::TD, D::TDL, D::TRD, D::TRDL}},
        {D::TD, D::L, {D::TD, D::TRD}},
        {D::TD, D::L | D::R, {D::TD}},
        // Sides already open stay open whatever lies beyond them.
        {D::TD, D::T | D::D | D::L | D::R, {D::TD}},
        {D::L, D::T | D::D, {D::L, D::RL}},
        {D::TRDL, D::None, {D::TRDL}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DungeonGenerator::ExtensionShapes(c.current, c.taken), c.shapes)
            << vm::Korvo::RoomOpenDirectionName(c.current) << " with "
            << vm::Korvo::RoomOpenDirectionName(c.taken) << " taken";
    }
}

TEST(Generator, PlacesWhatTheRowAsksForWhenThereIsRoom) {
    DungeonConfigData row = sample_rows::WideCorridor();
    row.WarFogRate = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Generated g = Generate(row, seed);
        EXPECT_EQ(static_cast<int>(g.map.enemyIndex.size()), row.EnemyCount) << seed;
        EXPECT_EQ(static_cast<int>(g.map.specialMosnterIndex.size()), row.SpecialMosterCount);
        std::size_t objects = 0;
        for (const auto& group : g.map.objectIndex) {
            objects += group.size();
        }
        // Objects have an upper bound here, not an exact count as the monsters above have. They
        // are stored in groups, so the group sizes are added up.
        EXPECT_LE(static_cast<int>(objects), row.ObjectCount);
    }
}

TEST(Generator, RefusesParametersThatBreakARule) {
    DungeonConfigData row = sample_rows::NoBoss();
    // The maximum is exclusive, so equal bounds leave no length to draw.
    row.CorridorLengthMax = row.CorridorLengthMin;
    // Built outside the try block: the constructor has to accept the row, and the refusal is
    // expected from BuildDungeon. The label must come back in the message so that the faulty row
    // can be found.
    DungeonGenerator generator(row, "level row 40007 (Level 3)");
    try {
        generator.BuildDungeon();
        FAIL() << "generated a level from a broken row";
    } catch (const DungeonGenerationError& e) {
        EXPECT_NE(std::string(e.what()).find("level row 40007 (Level 3)"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("CorridorLengthMax"), std::string::npos);
    }
}

TEST(Generator, GivesUpNamingTheRowWhenTheSearchRunsOutOfEffort) {
    testing_support::RandomScope random(4);
    DungeonConfigData row = sample_rows::NoBoss();
    DungeonGenerator generator(row, "level row 40009 (Level 9)");
    // Two steps for each start and three starts. Generate is not used here because the exception
    // would take its generator along, and StartsUsed is read after the failure.
    generator.SetSearchBudget(2, 3);
    try {
        generator.BuildDungeon();
        FAIL() << "a search of two steps cannot reach depth 6";
    } catch (const DungeonGenerationError& e) {
        EXPECT_NE(std::string(e.what()).find("level row 40009 (Level 9)"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("3 starts"), std::string::npos);
    }
    EXPECT_EQ(generator.StartsUsed(), 3);
}

TEST(Generator, StartsAgainWithFreshDrawsWhenTheBudgetRunsOut) {
    DungeonConfigData row = sample_rows::NoBoss();
    row.CriticalPathDepth = 12;
    row.ExtendedPathDepth = 0;
    int restarted = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        // Exactly the rooms of a path that never has to step back.
        Generated g = Generate(row, seed, 12, 100);
        // With 12 steps for a depth of 12, a single step back uses up the budget and forces a new
        // start. The sum over the seeds shows that this really happened.
        restarted += g.generator->StartsUsed() > 1 ? 1 : 0;
        // A level built after a failed start must be as sound as any other, with nothing left over
        // from the abandoned attempt.
        ASSERT_TRUE(Faults(g, row).empty()) << seed;
    }
    EXPECT_GT(restarted, 0);
}

// Runs on the generator's own budget, which has to be enough for a long path; giving up would
// throw and fail the test.
TEST(Generator, DeepestRowsFinish) {
    DungeonConfigData row = sample_rows::NoBoss();
    row.CriticalPathDepth = 48;
    row.ExtendedPathDepth = 20;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        Generated g = Generate(row, seed);
        EXPECT_TRUE(Faults(g, row).empty()) << seed;
    }
}

TEST(Generator, RowsAtTheBoundsOfTheCheckStayWithinTheLevelTileLimit) {
    // Each row is as large as the check lets it be along some field; what it generates must
    // still fit the tile limit (a room width of 100,000 once took 1.5 GB).
    DungeonConfigData wideRooms = sample_rows::NoBoss();
    wideRooms.RoomWidth = wideRooms.RoomHeight = vm::Korvo::MaxRoomSide;
    wideRooms.CriticalPathDepth = 2;
    wideRooms.ExtendedPathDepth = 0;
    DungeonConfigData deepPaths = sample_rows::NoBoss();
    deepPaths.RoomWidth = deepPaths.RoomHeight = 10;
    deepPaths.CriticalPathDepth = deepPaths.ExtendedPathDepth = vm::Korvo::MaxPathDepth;
    DungeonConfigData bigBoss = sample_rows::Boss3x2();
    bigBoss.RoomWidth = bigBoss.RoomHeight = 90;
    bigBoss.CriticalPathDepth = 2;
    bigBoss.ExtendedPathDepth = 1;
    for (const DungeonConfigData& row : {wideRooms, deepPaths, bigBoss}) {
        // Confirms that the rows do pass the parameter check; a refused row would say nothing
        // about the size of accepted ones.
        auto broken = vm::Korvo::CheckGenerationParameters(row);
        ASSERT_FALSE(broken.has_value()) << broken->rule;
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            Generated g = Generate(row, seed);
            // The cast applies to the width before the multiplication, so the product is formed in
            // 64 bits and cannot overflow an int.
            EXPECT_LE(static_cast<long long>(g.map.width) * g.map.height, vm::Korvo::MaxLevelTiles)
                << row.RoomWidth << " x " << row.RoomHeight << ", seed " << seed;
        }
    }
}

TEST(Generator, LogsTheRoomCount) {
    // Opened before the build so that the line is caught. Generate would not do here, since its
    // own log capture ends before it returns.
    testing_support::LogCapture log;
    testing_support::RandomScope random(2);
    DungeonGenerator generator(sample_rows::NoBoss());
    generator.BuildDungeon();
    EXPECT_TRUE(log.Contains("Dungeon rooms " + std::to_string(generator.RoomList().size())));
}
