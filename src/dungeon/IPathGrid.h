#pragma once

// What a tile needs of the level grid it belongs to: its eight neighbours. The grid implements
// every method; a tile that was not given its grid finds it as the scene object ObjectName.

#include "dungeon/GridIndex.h"

namespace vm {

class PathNode;

class IPathGrid {
public:
    // The scene object that carries the level grid.
    static constexpr const char* ObjectName = "RoguelikeMap";

    virtual ~IPathGrid() = default;
    // The tile next to `index` in that direction; none outside the grid.
    virtual PathNode* IndexLeft(GridIndex index) const = 0;
    virtual PathNode* IndexRight(GridIndex index) const = 0;
    virtual PathNode* IndexUp(GridIndex index) const = 0;
    virtual PathNode* IndexDown(GridIndex index) const = 0;
    virtual PathNode* IndexUpLeft(GridIndex index) const = 0;
    virtual PathNode* IndexUpRight(GridIndex index) const = 0;
    virtual PathNode* IndexDownLeft(GridIndex index) const = 0;
    virtual PathNode* IndexDownRight(GridIndex index) const = 0;
};

} // namespace vm
