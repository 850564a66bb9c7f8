#pragma once

#include "dungeon/Array2D.h"

#include <nlohmann/json.hpp>

namespace vm {

// A grid of integer-like cells as saved: an array of columns (x), each an array of cells (y).
template <class T>
nlohmann::json GridToJson(const Array2D<T>& grid) {
    nlohmann::json columns = nlohmann::json::array();
    for (int x = 0; x < grid.width(); ++x) {
        nlohmann::json column = nlohmann::json::array();
        for (int y = 0; y < grid.height(); ++y) {
            column.push_back(static_cast<int>(grid(x, y)));
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace vm
