/*
 * Makes a random level as a tile grid: a room in each cell, corridors between the rooms, then a
 * wall type for each tile left as wall. MakePreviewLevel works on a local floor grid in a fixed
 * order: rooms and pillars, corridors that cut through them, room centres, and last the wall types
 * and doors, which read the finished floor. WallTypeOf finds the type from a tile's eight
 * neighbour bits.
 */
#include "app/PreviewLevel.h"

#include "engine/Random.h"

#include <algorithm>
#include <utility>

namespace vm::preview {

namespace {

// The wall autotiler's (pattern, mask) pairs, repeated here only for the stand-in level.
constexpr std::pair<unsigned, unsigned> WallTypes[47] = {
    {248, 250}, {62, 190},  {143, 175}, {227, 235}, {136, 170}, {34, 170},  {191, 255}, {239, 255},
    {251, 255}, {254, 255}, {187, 255}, {238, 255}, {170, 255}, {42, 190},  {138, 175}, {162, 235},
    {168, 250}, {128, 190}, {32, 175},  {8, 235},   {2, 250},   {0, 255},   {40, 187},  {10, 238},
    {130, 187}, {160, 238}, {46, 190},  {139, 175}, {226, 235}, {184, 250}, {58, 190},  {142, 175},
    {163, 235}, {232, 250}, {171, 255}, {234, 255}, {186, 255}, {174, 255}, {131, 187}, {224, 238},
    {56, 187},  {14, 238},  {255, 255}, {235, 255}, {250, 255}, {190, 255}, {175, 255}};

struct Room {
    int x0, y0, x1, y1; // inclusive
    // Integer division drops the half: columns 2 to 5 give 3.
    Tile Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

} // namespace

// The first row whose pattern equals the masked bits wins. A mask drops neighbours that make no
// difference: 249 and 248 both give type 1, as 249 & 250 = 248. Returning the index plus one keeps
// 0 free for floor.
int WallTypeOf(unsigned wallNeighbours) {
    for (int i = 0; i < 47; ++i) {
        if ((wallNeighbours & WallTypes[i].second) == WallTypes[i].first) {
            return i + 1;
        }
    }
    return -1;
}

PreviewLevel MakePreviewLevel(int cellsAcross, int cellsUp, int cellSize) {
    cellsAcross = std::max(cellsAcross, 1);
    cellsUp = std::max(cellsUp, 1);
    // Seven keeps the random ranges below from being empty. Range leaves out its upper bound, so a
    // room in such a cell is 3 or 4 tiles wide and starts 1 to 3 tiles in.
    cellSize = std::max(cellSize, 7);
    PreviewLevel level;
    level.width = cellsAcross * cellSize;
    level.height = cellsUp * cellSize;
    std::vector<bool> floor(static_cast<std::size_t>(level.width * level.height), false);
    // The outermost ring is never opened, so wall encloses the level on every side.
    auto dig = [&](int x, int y) {
        if (x > 0 && y > 0 && x < level.width - 1 && y < level.height - 1) {
            floor[static_cast<std::size_t>(y * level.width + x)] = true;
        }
    };
    auto isFloor = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < level.width && y < level.height &&
               floor[static_cast<std::size_t>(y * level.width + x)];
    };

    // One room per cell.
    std::vector<Room> rooms;
    for (int cy = 0; cy < cellsUp; ++cy) {
        for (int cx = 0; cx < cellsAcross; ++cx) {
            int w = engine::Random::Range(3, cellSize - 2);
            int h = engine::Random::Range(3, cellSize - 2);
            int x0 = cx * cellSize + engine::Random::Range(1, cellSize - w);
            int y0 = cy * cellSize + engine::Random::Range(1, cellSize - h);
            rooms.push_back({x0, y0, x0 + w - 1, y0 + h - 1});
            for (int y = y0; y < y0 + h; ++y) {
                for (int x = x0; x < x0 + w; ++x) {
                    dig(x, y);
                }
            }
            // Pillars and a notch in the larger rooms: lone walls and inner corners.
            if (w >= 6 && h >= 6) {
                int pillars = engine::Random::Range(1, 4);
                for (int p = 0; p < pillars; ++p) {
                    // Stays one tile off the room's edge, so floor still runs round the pillars.
                    // Two draws may hit the same tile.
                    int px = engine::Random::Range(x0 + 1, x0 + w - 1);
                    int py = engine::Random::Range(y0 + 1, y0 + h - 1);
                    floor[static_cast<std::size_t>(py * level.width + px)] = false;
                }
            }
        }
    }
    auto roomAt = [&](int cx, int cy) -> const Room& {
        return rooms[static_cast<std::size_t>(cy * cellsAcross + cx)];
    };

    // A random spanning tree over the cells, and a few extra links for loops.
    auto corridor = [&](const Room& a, const Room& b) {
        Tile from = a.Centre(), to = b.Centre();
        int wide = engine::Random::Range(0, 4) == 0 ? 2 : 1;
        bool horizontalFirst = engine::Random::Range(0, 2) == 0;
        int x = from.x, y = from.y;
        // Moves along x until it matches, then along y. Each call below changes one axis, so the
        // order of the calls places the corner.
        auto step = [&](int tx, int ty) {
            while (x != tx || y != ty) {
                bool across = x != tx;
                x += across ? (tx > x ? 1 : -1) : 0;
                y += across ? 0 : (ty > y ? 1 : -1);
                dig(x, y);
                if (wide == 2) {
                    dig(across ? x : x + 1, across ? y + 1 : y);
                }
            }
        };
        if (horizontalFirst) {
            step(to.x, from.y);
            step(to.x, to.y);
        } else {
            step(from.x, to.y);
            step(to.x, to.y);
        }
    };
    std::vector<bool> visited(rooms.size(), false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    visited[0] = true;
    // Depth-first walk: link a random unvisited neighbour and go on from there, or step back when
    // none is left. Each cell is entered once, so 3 by 2 cells get 5 corridors.
    while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        std::vector<std::pair<int, int>> next;
        const std::pair<int, int> around[] = {
            {cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
        for (auto [nx, ny] : around) {
            if (nx >= 0 && ny >= 0 && nx < cellsAcross && ny < cellsUp &&
                !visited[static_cast<std::size_t>(ny * cellsAcross + nx)]) {
                next.emplace_back(nx, ny);
            }
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        auto [nx, ny] =
            next[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(next.size())))];
        visited[static_cast<std::size_t>(ny * cellsAcross + nx)] = true;
        corridor(roomAt(cx, cy), roomAt(nx, ny));
        stack.emplace_back(nx, ny);
    }
    // One extra link per five cells, to the right-hand neighbour, hence the need for two columns.
    // It may repeat a link of the tree.
    for (int extra = (cellsAcross * cellsUp) / 5; extra > 0 && cellsAcross > 1; --extra) {
        int cx = engine::Random::Range(0, cellsAcross - 1), cy = engine::Random::Range(0, cellsUp);
        corridor(roomAt(cx, cy), roomAt(cx + 1, cy));
    }

    // Pillars may have landed on a corridor's way into a room; the centres stay open.
    for (const Room& r : rooms) {
        dig(r.Centre().x, r.Centre().y);
        level.roomCentres.push_back(r.Centre());
    }

    level.map.assign(floor.size(), 0);
    level.openEdges.assign(floor.size(), 0);
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            if (isFloor(x, y)) {
                continue;
            }
            // Bits as the autotiler counts them, for wall (or outside) neighbours.
            const int dx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
            const int dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
            unsigned walls = 0;
            for (int n = 0; n < 8; ++n) {
                if (!isFloor(x + dx[n], y + dy[n])) {
                    // A wall with floor only on its right lacks bit 2: walls is 253, the type is 1
                    // (253 & 250 = 248) and openEdges is 2.
                    walls |= 128u >> n;
                }
            }
            auto i = static_cast<std::size_t>(y * level.width + x);
            level.map[i] = WallTypeOf(walls);
            level.openEdges[i] = static_cast<std::uint8_t>(~walls & 0xFF);
        }
    }
    // Doors where a one-tile corridor enters a room.
    for (const Room& r : rooms) {
        // Only the rows just below and above a room are tried, so a corridor entering from the
        // side gets no door. A wider opening fails because one neighbour is floor.
        for (int x = r.x0; x <= r.x1; ++x) {
            for (int y : {r.y0 - 1, r.y1 + 1}) {
                if (isFloor(x, y) && !isFloor(x - 1, y) && !isFloor(x + 1, y)) {
                    level.doors.push_back({x, y});
                }
            }
        }
    }
    return level;
}

} // namespace vm::preview
