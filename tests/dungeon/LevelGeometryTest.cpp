/*
 * Exercises two pure functions: CheckLevelGeometry, which returns nothing for a sound row and
 * otherwise names the broken rule, and FindRowForLevel, which picks the row that governs a dungeon
 * level. The geometry tests start from a ready-made row, change a field or two and look at the
 * result, so a case stands for one rule only while the rest of the row stays sound. The table
 * sizes for enemies, corner items and bosses are passed beside the row as plain counts. No state
 * is shared between tests, and nothing here generates a level.
 */
#include "dungeon/LevelGeometry.h"

#include "SampleRows.h"
#include "dungeon/LevelRows.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using vm::Korvo::CheckLevelGeometry;
using vm::Korvo::DungeonConfigData;

TEST(LevelGeometry, SoundRowsPass) {
    for (const auto& row : {sample_rows::NoBoss(), sample_rows::Boss3x2(),
                            sample_rows::WideCorridor(), sample_rows::FlatBossWideCorridor()}) {
        auto broken = CheckLevelGeometry(row, 2, 1, 3);
        // The streamed text is evaluated only when the expectation fails, which is when broken
        // holds a value, so the dereference is valid.
        EXPECT_FALSE(broken.has_value()) << broken->rule;
    }
}

// A case passes only if the wanted fragment is in the message, so the order of the checks matters:
// a spoiled field must not trip an earlier rule with another text.
TEST(LevelGeometry, NamesTheRuleARowBreaks) {
    struct Case {
        const char* rule; // a fragment of the message
        std::function<void(DungeonConfigData&)> spoil;
        // Table sizes for cases that don't give their own. They stand last so that most entries
        // can stop after the lambda.
        int enemies = 2, cornerItems = 1, bosses = 3;
    };
    const std::vector<Case> cases = {
        {"CorridorLengthMin 0 is below 1",
         [](auto& d) {
             d.CorridorLengthMin = 0;
         }},
        {"CorridorLengthMax must be greater",
         [](auto& d) {
             // Equal bounds are refused because the maximum is exclusive: a maximum of 5 means
             // corridors of at most 4 tiles.
             d.CorridorLengthMax = d.CorridorLengthMin;
         }},
        {"no open space for the longest corridor",
         [](auto& d) {
             // The longest corridor is then 6, and two of them, one from either side, need 12
             // tiles of an 11-tile room.
             d.CorridorLengthMax = 7;
         }},
        {"no open space for the longest corridor",
         [](auto& d) {
             d.RoomHeight = 6;
         }},
        {"CorridorWidth",
         [](auto& d) {
             d.CorridorWidth = 0;
         }},
        {"CorridorWidth",
         [](auto& d) {
             d.CorridorWidth = 12;
         }},
        {"CriticalPathDepth 49 is above 48",
         [](auto& d) {
             // One above the limit, so a bound written as "49 or less" would be noticed.
             d.CriticalPathDepth = 49;
         }},
        {"ExtendedPathDepth 49 is above 48",
         [](auto& d) {
             d.ExtendedPathDepth = 49;
         }},
        {"BossRoomScaleX and BossRoomScaleY",
         [](auto& d) {
             d.BossRoomScaleY = 0;
         }},
        {"does not fit in the room grid",
         [](auto& d) {
             // 49 stays within the scale's own bound of 100, so the refusal has to come from the
             // comparison with the room grid.
             d.BossRoomScaleY = 49;
         }},
        {"BossRoomScaleX 101 is above 100",
         [](auto& d) {
             d.BossRoomScaleX = 101;
         }},
        // Values whose sums and products would wrap a 32-bit int: each is refused by name,
        // with the number as given, before any arithmetic is done on it.
        {"CorridorLengthMax 2147483647 is above 200",
         [](auto& d) {
             d.CorridorLengthMax = INT_MAX;
         }},
        {"RoomWidth 1073741824 is above 200",
         [](auto& d) {
             d.RoomWidth = 1 << 30;
         }},
        {"RoomHeight -2147483648 is below 1",
         [](auto& d) {
             d.RoomHeight = INT_MIN;
         }},
        {"BossRoomScaleY 2147483647 is above 100",
         [](auto& d) {
             d.BossRoomScaleY = INT_MAX;
         }},
        {"BossSpacing 2147483647 is above 20000",
         [](auto& d) {
             d.BossSpacing = INT_MAX;
         }},
        {"BossCount 1073741824 is above 16",
         [](auto& d) {
             d.BossCount = 1 << 30;
         }},
        {"CriticalPathDepth -2147483648 is below 1",
         [](auto& d) {
             d.CriticalPathDepth = INT_MIN;
         }},
        {"EnemyCount 2147483647 is above 1000",
         [](auto& d) {
             d.EnemyCount = INT_MAX;
         }},
        {"BossRoomCorridorLength 2147483647 is above 200",
         [](auto& d) {
             d.BossRoomCorridorLength = INT_MAX;
         }},
        // Each within its bound, together too large a level.
        {"above 1048576",
         [](auto& d) {
             // 200 is still an allowed room side and 20 an allowed depth, so only the check on the
             // combined size can refuse this row.
             d.RoomWidth = d.RoomHeight = 200;
             d.CriticalPathDepth = 20;
         }},
        {"BossRoomCorridorLength must be at least 1",
         [](auto& d) {
             d.BossRoomCorridorLength = 0;
         }},
        {"leaves no open space for BossRoomCorridorLength",
         [](auto& d) {
             // The corridors take tiles from both sides, so a length of 11 uses up 22.
             d.BossRoomCorridorLength = 11;
         }},
        {"BossSpacing must be at least 1",
         [](auto& d) {
             d.BossSpacing = 0;
         }},
        {"do not fit in the boss room's space",
         [](auto& d) {
             // Three bosses 15 apart span 2 * 15 + 1 = 31 columns.
             d.BossSpacing = 15;
         }},
        {"do not fit in the boss room's space",
         [](auto& d) {
             // Two bosses 29 apart span 30 columns; the count has to drop as well, or this would
             // only repeat the case above with a wider spacing.
             d.BossCount = 2;
             d.BossSpacing = 29;
         }},
        {"Enemy table is empty but EnemyCount", [](auto&) {}, 0},
        {"Enemy table is empty but TreasureRate", [](auto& d) { d.EnemyCount = 0; }, 0},
        {"CronerItem table is empty but ObjectCount", [](auto&) {}, 2, 0},
        {"Boss table holds 2 rows but BossCount is 3", [](auto&) {}, 2, 1, 2},
    };
    for (const auto& c : cases) {
        // A fresh row for each case, so that one spoiled field can't leak into the next case.
        DungeonConfigData row = sample_rows::Boss3x2();
        c.spoil(row);
        auto broken = CheckLevelGeometry(row, c.enemies, c.cornerItems, c.bosses);
        // Fatal on purpose: the next line dereferences broken.
        ASSERT_TRUE(broken.has_value()) << "passed, expected: " << c.rule;
        EXPECT_NE(broken->rule.find(c.rule), std::string::npos) << broken->rule;
    }
}

TEST(LevelGeometry, BoundariesThatStillFit) {
    // 9-tile rooms with corridors of at most 4 tiles leave a space of one tile.
    DungeonConfigData row = sample_rows::NoBoss();
    // Minimum 1 and maximum 5 give corridors of 1 to 4 tiles, and 9 - 2 * 4 = 1 tile is left open.
    row.CorridorLengthMin = 1;
    row.CorridorLengthMax = 5;
    EXPECT_FALSE(CheckLevelGeometry(row, 1, 1, 0).has_value());
    // Without counts that need them, empty tables are fine.
    row.EnemyCount = 0;
    // The treasure rate has to go too, since it needs the Enemy table even when EnemyCount is 0.
    row.TreasureRate = 0;
    row.ObjectCount = 0;
    EXPECT_FALSE(CheckLevelGeometry(row, 0, 0, 0).has_value());

    // A boss room of 11 tiles with corridors of 2: columns 2 to 8 hold three bosses two apart
    // around the centre 5, not three apart.
    DungeonConfigData boss = sample_rows::Boss3x2();
    boss.BossRoomScaleX = 1;
    boss.BossCount = 3;
    // Columns 2, 5 and 8: a spacing of 3 leaves two free tiles between neighbours and touches both
    // ends of the open space.
    boss.BossSpacing = 3;
    EXPECT_FALSE(CheckLevelGeometry(boss, 1, 1, 3).has_value());
    // Columns 1, 5 and 9 would put the outer bosses outside columns 2 to 8.
    boss.BossSpacing = 4;
    EXPECT_TRUE(CheckLevelGeometry(boss, 1, 1, 3).has_value());
    // An even width is raised before the check: 0 plays as 1.
    boss.BossRoomScaleX = 0;
    // With the width raised to 1 the room is 11 tiles again, so the spacing that fitted above fits
    // here too.
    boss.BossSpacing = 3;
    EXPECT_FALSE(CheckLevelGeometry(boss, 1, 1, 3).has_value());
    // An even width goes up to the next odd one, and an odd width stays as it is.
    EXPECT_EQ(vm::Korvo::OddBossRoomScaleX(4), 5);
    EXPECT_EQ(vm::Korvo::OddBossRoomScaleX(3), 3);
}

namespace {

// Has just an ID and a Level, which shows that FindRowForLevel needs no more of a row type than
// this.
struct Row {
    int ID;
    int Level;
};

// Turns "no row" into 0, so the tests can compare plain numbers; the rows used here therefore need
// IDs other than 0.
int IdFor(const std::vector<Row>& rows, int level) {
    const Row* row = vm::FindRowForLevel(rows, level);
    return row ? row->ID : 0;
}

} // namespace

// Dungeon levels count from 0 and a row's Level from 1, so the last row whose Level is at most
// level + 1 serves. Dungeon level 9 is Level 10, still below 11; dungeon level 10 is Level 11 and
// moves to the second row.
TEST(LevelRows, ARowServesFromItsLevelUpToTheNextRow) {
    const std::vector<Row> rows = {{40001, 1}, {40002, 11}, {40003, 21}};
    EXPECT_EQ(IdFor(rows, 0), 40001);
    EXPECT_EQ(IdFor(rows, 9), 40001);
    EXPECT_EQ(IdFor(rows, 10), 40002);
    EXPECT_EQ(IdFor(rows, 19), 40002);
    EXPECT_EQ(IdFor(rows, 20), 40003);
    EXPECT_EQ(IdFor(rows, 500), 40003) << "beyond the last row plays the last row";
}

TEST(LevelRows, BelowEveryRowPlaysTheFirstAndNoRowsGiveNone) {
    // Dungeon level 2 is Level 3, below the first row's 6, and falls back to that first row
    // instead of giving none.
    EXPECT_EQ(IdFor({{40005, 6}, {40006, 16}}, 2), 40005);
    EXPECT_EQ(IdFor({}, 0), 0);
    // Rows of the same first level: the later one governs.
    EXPECT_EQ(IdFor({{40007, 1}, {40008, 1}}, 0), 40008);
}
