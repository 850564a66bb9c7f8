#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct LevelConfigData;

// Level rows given as a JSON text: an array of rows as in the level table, or an object holding
// them under "Level". Keys that no field reads are refused, nesting is bounded; every failure is
// a std::runtime_error whose message starts with `source`. The special monster count of each row
// is the length of its list, as the game counts it. Sorted by first level, stable.
std::vector<LevelConfigData> ReadLevelRows(std::string_view text, const std::string& source);

// Which of `count` level rows governs the 0-based dungeon level `level`. The rows are sorted
// by their 1-based first level (firstLevelOf(i)), ascending; a row serves the levels from its
// first level - 1 up to the level before the next row. A level below every row plays the first
// row, one beyond the last row the last row. -1 only when there are no rows.
template <class FirstLevelOf>
int RowIndexForLevel(std::size_t count, int level, FirstLevelOf firstLevelOf) {
    if (count == 0) {
        return -1;
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // In 64 bits: a row's first level may be any int, and level + 1 would wrap at the top.
        if (static_cast<long long>(firstLevelOf(i)) - 1 > level) {
            break;
        }
        found = i;
    }
    return static_cast<int>(found);
}

// The row of `rows` that governs the level, by the rule above; none when there are no rows.
template <class Row, class FirstLevelOf>
const Row* FindRowForLevel(const std::vector<Row>& rows, int level, FirstLevelOf firstLevelOf) {
    int index =
        RowIndexForLevel(rows.size(), level, [&](std::size_t i) { return firstLevelOf(rows[i]); });
    return index < 0 ? nullptr : &rows[static_cast<std::size_t>(index)];
}

// For rows that carry their first level as `Level`, as the level table does.
template <class Row>
const Row* FindRowForLevel(const std::vector<Row>& rows, int level) {
    return FindRowForLevel(rows, level, [](const Row& row) { return row.Level; });
}

// How messages name a level row: "level row 40003 (Level 10)".
inline std::string LevelRowName(int id, int firstLevel) {
    return "level row " + std::to_string(id) + " (Level " + std::to_string(firstLevel) + ")";
}

} // namespace vm
