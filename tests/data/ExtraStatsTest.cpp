/*
 * Pins down a fixed set of integer stats that can be reached by field, by name and by position,
 * all of which must agree. Bags of these stats are added and removed key by key. The leveled form
 * holds an array for each stat and yields a plain bag for a given level, by one of two rules.
 */
#include "data/ExtraStats.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using vm::ExtraStats;
using vm::LeveledExtraStats;

TEST(ExtraStats, EveryKeyNamesItsOwnField) {
    EXPECT_EQ(ExtraStats::VariableKeys.size(), 85u);
    std::set<std::string_view> distinct(ExtraStats::VariableKeys.begin(),
                                        ExtraStats::VariableKeys.end());
    // A name listed twice would still give 85 entries, but would leave some field without a name.
    EXPECT_EQ(distinct.size(), 85u);

    // Setting each key by name moves exactly one field, the one at its position.
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        ExtraStats bag;
        bag.SetVariable(ExtraStats::VariableKeys[i], 7);
        for (std::size_t j = 0; j < ExtraStats::KeyCount; ++j) {
            ASSERT_EQ(bag[j], i == j ? 7 : 0)
                << ExtraStats::VariableKeys[i] << " / " << ExtraStats::VariableKeys[j];
        }
        EXPECT_EQ(bag.GetVariable(ExtraStats::VariableKeys[i]), 7);
    }
    ExtraStats bag;
    bag.SetVariable("ExtraStr", 3);
    bag.SetVariable("PhyPenetrationPct", 9);
    EXPECT_EQ(bag.ExtraStr, 3);
    EXPECT_EQ(bag.PhyPenetrationPct, 9);
}

TEST(ExtraStats, NamesAreExactAndCaseSensitive) {
    ExtraStats bag;
    bag.ExtraStr = 4;
    EXPECT_EQ(bag.GetVariable("ExtraStr"), 4);
    EXPECT_THROW(bag.GetVariable("extrastr"), vm::UnknownStatKeyError);
    EXPECT_THROW(bag.SetVariable("ExtraLuck", 1), vm::UnknownStatKeyError);
    EXPECT_FALSE(ExtraStats::IsKey("EXTRASTR"));
    EXPECT_THROW(LeveledExtraStats{}.GetVariable("extrastr"), vm::UnknownStatKeyError);
}

// Position is part of the contract, because bags are also read and written by index; swapping
// these two similar names would exchange their values.
TEST(ExtraStats, ControlReducePctComesBeforeControlReduce) {
    const auto& keys = ExtraStats::VariableKeys;
    auto pct = *ExtraStats::KeyIndex("ControlReducePct");
    auto plain = *ExtraStats::KeyIndex("ControlReduce");
    EXPECT_EQ(pct + 1, plain);
    EXPECT_EQ(keys.front(), "ExtraStr");
    EXPECT_EQ(keys.back(), "PhyPenetrationPct");
}

TEST(ExtraStats, AddAndRemoveAreKeyWiseAndIgnoreAMissingBag) {
    ExtraStats total;
    total.ExtraStr = 5;
    total.GoldPct = -3;
    const ExtraStats before = total;

    total.Add(nullptr);
    total.Remove(nullptr);
    EXPECT_EQ(total, before);

    ExtraStats bonus;
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        // Gives each position its own value, from 1 at the first to 85 at the last, so that values
        // added to the wrong key show up.
        bonus[i] = static_cast<int>(i) + 1;
    }
    total.Add(bonus);
    EXPECT_EQ(total.ExtraStr, 6);
    EXPECT_EQ(total.PhyPenetrationPct, 85);
    total.Remove(&bonus);
    EXPECT_EQ(total, before);
}

TEST(LeveledExtraStats, ByLevelReadsEachArrayAtTheLevelAndTheLastValueAbove) {
    LeveledExtraStats leveled;
    leveled.ExtraStr = {5, 9};
    // Level 0 reads the first value and level 1 the second. Level 7 is past the end of the array
    // and keeps the last value, 9.
    const std::pair<int, int> cases[] = {{0, 5}, {1, 9}, {7, 9}};
    for (const auto& [level, expected] : cases) {
        ExtraStats bag = leveled.GetExtraStatsByLevel(level);
        EXPECT_EQ(bag.ExtraStr, expected) << "level " << level;
        EXPECT_EQ(bag.ExtraInt, 0) << "an empty array reads 0";
    }
    EXPECT_EQ(LeveledExtraStats::GetLevelValue({5, 9}, 4), 9);
}

TEST(LeveledExtraStats, MultiplyByLevelReadsOnlyTheFirstValue) {
    LeveledExtraStats leveled;
    leveled.ExtraStr = {5, 9};
    leveled.ExtraInt = {0, 9};
    EXPECT_EQ(leveled.GetExtraStatsMultiplyByLevel(0).ExtraStr, 0);
    // The first value times the level: 5 x 3 = 15. The 9 plays no part, and a first value of 0
    // stays 0 at any level.
    EXPECT_EQ(leveled.GetExtraStatsMultiplyByLevel(3).ExtraStr, 15);
    EXPECT_EQ(leveled.GetExtraStatsMultiplyByLevel(3).ExtraInt, 0);
}
