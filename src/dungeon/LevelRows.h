#pragma once

#include <string>
#include <vector>

namespace vm {

// The level row that governs the 0-based dungeon level `level`. `rows` are sorted by their
// 1-based first level, ascending; a row serves the levels from its first level - 1 up to the
// level before the next row. A level below every row plays the first row, one beyond the last
// row the last row. None only when there are no rows.
template <class Row, class FirstLevelOf>
const Row* FindRowForLevel(const std::vector<Row>& rows, int level, FirstLevelOf firstLevelOf) {
    if (rows.empty()) {
        return nullptr;
    }
    const Row* found = nullptr;
    for (const Row& row : rows) {
        if (firstLevelOf(row) - 1 > level) {
            break;
        }
        found = &row;
    }
    return found ? found : &rows.front();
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
