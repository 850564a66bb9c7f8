#pragma once

#include "dungeon/Array2D.h"
#include "dungeon/RoomTypes.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vm::Korvo {

// The wall autotiler: picks for every wall tile one of 47 wall pieces from which of its eight
// neighbours are walls.
class DungeonResource {
public:
    // Neighbour bits of a wall neighbourhood; a neighbour outside the map counts as wall.
    static constexpr unsigned Up = 128, UpLeft = 64, Left = 32, DownLeft = 16, Down = 8,
                              DownRight = 4, Right = 2, UpRight = 1;
    // The piece with walls on all eight sides; it also stands for neighbourhoods that match
    // no pattern, so that every wall tile is drawn.
    static constexpr int FullWall = 43;

    // (pattern, mask) per wall type 1 to 47, in matching order.
    static const std::array<std::pair<std::uint8_t, std::uint8_t>, 47> wallTypeList;

    DungeonResource(const Array2D<RoomTile>& map, int width, int height);

    // The wall type of every tile: 0 for floor, 1 to 47 for walls.
    Array2D<int> Build() const;

    static int GetTypeForWall(const Array2D<RoomTile>& map, int x, int y);
    // The neighbour bits of the tile at (x, y).
    static unsigned NeighbourSum(const Array2D<RoomTile>& map, int x, int y);
    // The first wall type whose pattern the neighbourhood matches, or -1 when none does.
    static int MatchWallType(unsigned sum);

    const Array2D<RoomTile>& map;
    int width;
    int height;
};

} // namespace vm::Korvo
