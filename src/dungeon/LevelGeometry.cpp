/*
 * Decides whether a level row can be built, and reports the first rule it breaks as a field name
 * and a sentence, or nothing when every rule holds. The checks run from the simplest to the most
 * dependent: each field's own range, then how rooms, corridors and the whole level fit together,
 * then the boss room, and last the tables that placements draw from. That order must be kept,
 * because the later steps add and multiply field values freely and rely on the ranges having been
 * checked. Nothing is stored between calls and the row is never changed.
 */
#include "dungeon/LevelGeometry.h"

#include "engine/Format.h"

#include <algorithm>
#include <cmath>

namespace vm::Korvo {

using engine::Format;

namespace {

// The boss block spans cells around the centre (50, 50) of the 100 x 100 room grid, with the
// exit room on top of it.
constexpr int GridSize = RoomGridSize;
constexpr int GridCentre = GridSize / 2;

// Each field of a level row within its bounds, before any sum or product is taken of them, so
// that none of that arithmetic can overflow.
struct Bound {
    const char* field;
    // A pointer to member, so one loop can read any int field of a row. Both min and max are
    // allowed values.
    int DungeonConfigData::*value;
    int min;
    int max;
    // A field only the boss room reads: bounded only when the row has a boss.
    bool bossOnly = false;
};

// The order of the entries decides which problem is reported when several fields are out of range.
// Boss-only fields may be 0 here: a BossSpacing of 0 is fine for a single boss, while
// CheckBossRoom refuses a BossRoomScaleY or BossRoomCorridorLength of 0 with a rule of its own.
constexpr Bound Bounds[] = {
    {"RoomWidth", &DungeonConfigData::RoomWidth, 1, MaxRoomSide},
    {"RoomHeight", &DungeonConfigData::RoomHeight, 1, MaxRoomSide},
    {"CorridorLengthMin", &DungeonConfigData::CorridorLengthMin, 1, MaxRoomSide},
    {"CorridorLengthMax", &DungeonConfigData::CorridorLengthMax, 1, MaxRoomSide},
    {"CorridorWidth", &DungeonConfigData::CorridorWidth, 1, MaxRoomSide},
    {"CriticalPathDepth", &DungeonConfigData::CriticalPathDepth, 1, MaxPathDepth},
    {"ExtendedPathDepth", &DungeonConfigData::ExtendedPathDepth, 0, MaxPathDepth},
    {"EnemyCount", &DungeonConfigData::EnemyCount, 0, MaxPlacementCount},
    {"ObjectCount", &DungeonConfigData::ObjectCount, 0, MaxPlacementCount},
    {"SpecialMosterCount", &DungeonConfigData::SpecialMosterCount, 0, MaxPlacementCount},
    {"BossCount", &DungeonConfigData::BossCount, 0, MaxBossCount},
    {"TreasureRate", &DungeonConfigData::TreasureRate, 0, MaxRate},
    {"WarFogRate", &DungeonConfigData::WarFogRate, 0, MaxRate},
    {"FallingTrapRate", &DungeonConfigData::FallingTrapRate, 0, MaxRate},
    {"ChestMonsterRate", &DungeonConfigData::ChestMonsterRate, 0, MaxRate},
    {"FallingTrapTriggerRate", &DungeonConfigData::FallingTrapTriggerRate, 0, MaxRate},
    {"BossSpacing", &DungeonConfigData::BossSpacing, 0, MaxRoomSide* GridSize, true},
    {"BossRoomScaleX", &DungeonConfigData::BossRoomScaleX, 0, GridSize, true},
    {"BossRoomScaleY", &DungeonConfigData::BossRoomScaleY, 0, GridSize, true},
    {"BossRoomCorridorLength", &DungeonConfigData::BossRoomCorridorLength, 0, MaxRoomSide, true},
};

std::optional<GeometryProblem> CheckBounds(const DungeonConfigData& d) {
    for (const Bound& bound : Bounds) {
        // Without a boss the later checks don't read these fields either, so whatever they hold
        // can't reject the row.
        if (bound.bossOnly && !d.HasBossRoom()) {
            continue;
        }
        const int value = d.*bound.value;
        if (value < bound.min) {
            return GeometryProblem{bound.field,
                                   Format("{0} {1} is below {2}", bound.field, value, bound.min)};
        }
        if (value > bound.max) {
            return GeometryProblem{bound.field,
                                   Format("{0} {1} is above {2}", bound.field, value, bound.max)};
        }
    }
    return std::nullopt;
}

// The most tiles the level can span: every path stays within its depths of the centre cell, the
// boss block and the exit room above it lie around the centre too. Bounded fields keep this in
// range; it is taken in 64 bits all the same.
long long MostLevelTiles(const DungeonConfigData& d) {
    // Paths may run the full depth to either side of the centre cell: depths 5 and 3 give 2 * 8 +
    // 1 = 17 cells.
    const long long reach = 2LL * (d.CriticalPathDepth + d.ExtendedPathDepth) + 1;
    const long long block =
        d.HasBossRoom()
            ? std::max<long long>(OddBossRoomScaleX(d.BossRoomScaleX), d.BossRoomScaleY + 2LL)
            : 0;
    // The block is added to the reach rather than overlapped with it, so the result errs high. A
    // reach of 17 and a 3 x 3 boss block (the larger of 3 and 3 + 2) give 22 cells a side; with
    // rooms of 10 x 10 tiles that is 220 * 220 = 48400 tiles.
    const long long cells = std::min<long long>(GridSize, reach + block);
    return cells * d.RoomWidth * cells * d.RoomHeight;
}

// Call it only for a row with a boss that has passed CheckBounds; the int products below have no
// overflow guard of their own.
std::optional<GeometryProblem> CheckBossRoom(const DungeonConfigData& d) {
    const int sx = OddBossRoomScaleX(d.BossRoomScaleX);
    if (sx < 1 || d.BossRoomScaleY < 1) {
        return GeometryProblem{
            "BossRoomScaleX",
            Format("BossRoomScaleX and BossRoomScaleY must be at least 1 (are {0} and {1})",
                   d.BossRoomScaleX, d.BossRoomScaleY)};
    }
    // The block spreads evenly to both sides of the centre but grows only one way in height, with
    // one more cell for the exit room. A width of 5 takes columns 48 to 52; a height of 48 ends at
    // 50 + 48 + 1 = 99, the last cell, and 49 is refused.
    if (GridCentre - (sx - 1) / 2 < 0 || GridCentre + (sx - 1) / 2 >= GridSize ||
        GridCentre + d.BossRoomScaleY + 1 >= GridSize) {
        return GeometryProblem{
            "BossRoomScaleY",
            Format("the boss block of {0} x {1} cells does not fit in the room grid", sx,
                   d.BossRoomScaleY)};
    }
    if (d.BossRoomCorridorLength < 1) {
        return GeometryProblem{
            "BossRoomCorridorLength",
            Format("BossRoomCorridorLength must be at least 1 (is {0})", d.BossRoomCorridorLength)};
    }
    const int w = sx * d.RoomWidth;
    const int h = d.BossRoomScaleY * d.RoomHeight;
    const int l = d.BossRoomCorridorLength;
    // The corridor length is taken off both ends of each side. A room 30 tiles wide keeps 20 open
    // with a length of 5, and none with 15.
    if (w - 2 * l < 1 || h - 2 * l < 1) {
        return GeometryProblem{"BossRoomCorridorLength",
                               Format("the boss room of {0} x {1} tiles leaves no open space for "
                                      "BossRoomCorridorLength {2}",
                                      w, h, l)};
    }
    if (d.BossCount > 1 && d.BossSpacing < 1) {
        return GeometryProblem{"BossSpacing",
                               Format("BossSpacing must be at least 1 for {0} bosses (is {1})",
                                      d.BossCount, d.BossSpacing)};
    }
    // The bosses stand in one row through the room's centre, spaced evenly around it.
    const int centre = w / 2;
    // Half the row's length is rounded down, so an uneven row leans to the right. In a room 30
    // wide, two bosses 3 apart stand on columns 14 and 17 around centre 15; three bosses 4 apart
    // stand on 11, 15 and 19.
    const int first =
        centre - static_cast<int>(std::floor((d.BossCount - 1) * 0.5 * d.BossSpacing));
    const int last = first + (d.BossCount - 1) * d.BossSpacing;
    // Bosses must stay inside the open space: with w 30 and l 5 that is columns 5 to 24.
    if (first < l || last >= w - l) {
        return GeometryProblem{
            "BossSpacing",
            Format("{0} bosses with BossSpacing {1} do not fit in the boss room's space "
                   "(columns {2} to {3} of {4})",
                   d.BossCount, d.BossSpacing, first, last, w)};
    }
    return std::nullopt;
}

} // namespace

// Gives 5 for 4 and leaves 5 as it is, so applying it twice does no harm.
int OddBossRoomScaleX(int bossRoomScaleX) {
    return bossRoomScaleX % 2 == 0 ? bossRoomScaleX + 1 : bossRoomScaleX;
}

std::optional<GeometryProblem> CheckGenerationParameters(const DungeonConfigData& d) {
    if (auto broken = CheckBounds(d)) {
        return broken;
    }
    // The draw excludes the maximum, so equal values would leave no length to draw; 3 and 4 always
    // give 3.
    if (d.CorridorLengthMax <= d.CorridorLengthMin) {
        return GeometryProblem{
            "CorridorLengthMax",
            Format("CorridorLengthMax must be greater than CorridorLengthMin ({0} <= {1}); "
                   "the maximum itself is never drawn",
                   d.CorridorLengthMax, d.CorridorLengthMin)};
    }
    const int longest = d.CorridorLengthMax - 1;
    // Two corridors may face each other across the room. With a width of 10 and a maximum of 5,
    // the longest is 4 and 2 tiles stay open; a maximum of 6 leaves none.
    if (d.RoomWidth - 2 * longest < 1 || d.RoomHeight - 2 * longest < 1) {
        return GeometryProblem{
            "CorridorLengthMax",
            Format("a room of {0} x {1} tiles leaves no open space for the longest corridor "
                   "({2} tiles, CorridorLengthMax - 1)",
                   d.RoomWidth, d.RoomHeight, longest)};
    }
    if (d.CorridorWidth < 1 || d.CorridorWidth > std::min(d.RoomWidth, d.RoomHeight)) {
        return GeometryProblem{
            "CorridorWidth",
            Format("CorridorWidth must be between 1 and the room size {0} (is {1})",
                   std::min(d.RoomWidth, d.RoomHeight), d.CorridorWidth)};
    }
    // This tests the upper estimate, not a built level, so a row can be refused even if many of
    // its levels would come out smaller.
    if (const long long tiles = MostLevelTiles(d); tiles > MaxLevelTiles) {
        return GeometryProblem{
            "RoomWidth",
            Format("rooms of {0} x {1} tiles on paths {2} and {3} deep can make a level of {4} "
                   "tiles, above {5}",
                   d.RoomWidth, d.RoomHeight, d.CriticalPathDepth, d.ExtendedPathDepth, tiles,
                   MaxLevelTiles)};
    }
    if (d.HasBossRoom()) {
        return CheckBossRoom(d);
    }
    return std::nullopt;
}

std::optional<GeometryProblem> CheckLevelGeometry(const DungeonConfigData& d, int enemyTableSize,
                                                  int cornerItemTableSize, int bossTableSize) {
    if (auto broken = CheckGenerationParameters(d)) {
        return broken;
    }
    // An empty table matters only when something is drawn from it. One row is enough for any
    // count, since the draws can repeat.
    if (enemyTableSize < 1 && d.EnemyCount > 0) {
        return GeometryProblem{
            "Enemy", Format("the Enemy table is empty but EnemyCount is {0}", d.EnemyCount)};
    }
    if (enemyTableSize < 1 && d.TreasureRate > 0) {
        return GeometryProblem{
            "Enemy",
            Format("the Enemy table is empty but TreasureRate is {0}; treasures draw their "
                   "contents from it",
                   d.TreasureRate)};
    }
    if (cornerItemTableSize < 1 && d.ObjectCount > 0) {
        return GeometryProblem{
            "CronerItem",
            Format("the CronerItem table is empty but ObjectCount is {0}", d.ObjectCount)};
    }
    // Bosses are matched to rows by position, not drawn, so each one needs a row of its own.
    if (d.HasBossRoom() && bossTableSize < d.BossCount) {
        return GeometryProblem{"Boss", Format("the Boss table holds {0} rows but BossCount is {1}",
                                              bossTableSize, d.BossCount)};
    }
    return std::nullopt;
}

} // namespace vm::Korvo
