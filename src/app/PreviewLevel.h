#pragma once

// A stand-in level for the preview that `make run` shows until the start scene and the real
// dungeon generator are in: rooms on a grid of cells joined by corridors, with pillars, so that
// every kind of wall edge shows. It goes when the battle scene builds real levels.

#include <cstdint>
#include <vector>

namespace vm::preview {

struct Tile {
    int x = 0, y = 0;
};

struct PreviewLevel {
    int width = 0, height = 0;
    // Per tile, rows from the bottom: 0 floor, 1 to 47 the wall type, -1 a wall of no type.
    std::vector<int> map;
    // Per tile: the neighbours that are floor (engine::WallEdge bits).
    std::vector<std::uint8_t> openEdges;
    std::vector<Tile> roomCentres; // the first is the start, the last the exit
    std::vector<Tile> doors;       // corridor tiles next to a room

    int At(int x, int y) const { return map[static_cast<std::size_t>(y * width + x)]; }
    bool IsFloor(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && At(x, y) == 0;
    }
};

// Draws through engine::Random.
PreviewLevel MakePreviewLevel(int cellsAcross, int cellsUp, int cellSize);

// The wall type of a neighbourhood (bits set for wall neighbours: U 128, UL 64, L 32, DL 16,
// D 8, DR 4, R 2, UR 1), 1 to 47, or -1.
int WallTypeOf(unsigned wallNeighbours);

} // namespace vm::preview
