/*
 * Chooses a wall piece for each tile from which of its eight neighbours are walls. The neighbours
 * are packed into an eight-bit sum, and a table filled on first use maps each of the 256 sums to a
 * wall type. Build runs this over a whole map; floor gives 0, and a sum without a match gives the
 * full wall piece.
 */
#include "dungeon/DungeonResource.h"

namespace vm::Korvo {

// Position carries meaning: entry i is wall type i + 1, and an earlier entry wins over a later
// one, so reordering changes the pieces drawn.
const std::array<std::pair<std::uint8_t, std::uint8_t>, 47> DungeonResource::wallTypeList = {{
    {248, 250}, {62, 190},  {143, 175}, {227, 235}, {136, 170}, {34, 170},  {191, 255}, {239, 255},
    {251, 255}, {254, 255}, {187, 255}, {238, 255}, {170, 255}, {42, 190},  {138, 175}, {162, 235},
    {168, 250}, {128, 190}, {32, 175},  {8, 235},   {2, 250},   {0, 255},   {40, 187},  {10, 238},
    {130, 187}, {160, 238}, {46, 190},  {139, 175}, {226, 235}, {184, 250}, {58, 190},  {142, 175},
    {163, 235}, {232, 250}, {171, 255}, {234, 255}, {186, 255}, {174, 255}, {131, 187}, {224, 238},
    {56, 187},  {14, 238},  {255, 255}, {235, 255}, {250, 255}, {190, 255}, {175, 255},
}};

namespace {

// The first match of every neighbourhood, worked out once: the pattern walk per tile would
// dominate the cost of a level.
struct WallTypeTable {
    std::array<std::int8_t, 256> type{};
    WallTypeTable() {
        for (unsigned sum = 0; sum < 256; ++sum) {
            type[sum] = -1;
            for (std::size_t i = 0; i < DungeonResource::wallTypeList.size(); ++i) {
                const auto& [pattern, mask] = DungeonResource::wallTypeList[i];
                // The mask drops neighbours that do not matter. Entry 1, {248, 250}, ignores bits
                // 4 and 1, so 248, 249, 252 and 253 all match, while 250 fails because bit 2 must
                // be clear.
                if ((sum & mask) == pattern) {
                    type[sum] = static_cast<std::int8_t>(i + 1);
                    break;
                }
            }
        }
    }
};

const WallTypeTable& Table() {
    // Built on the first call and shared afterwards; C++ guarantees a single initialization even
    // if threads race to it.
    static const WallTypeTable table;
    return table;
}

bool IsWall(const Array2D<RoomTile>& map, int x, int y) {
    // Contains must come first, since it keeps the lookup from reading off the grid.
    return !map.Contains(x, y) || map(x, y) == RoomTile::Wall;
}

} // namespace

// Keeps a reference to the map, not a copy, so the map must outlive this object.
DungeonResource::DungeonResource(const Array2D<RoomTile>& map_, int width_, int height_)
    : map(map_), width(width_), height(height_) {}

Array2D<int> DungeonResource::Build() const {
    Array2D<int> types(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            types(x, y) = GetTypeForWall(map, x, y);
        }
    }
    return types;
}

unsigned DungeonResource::NeighbourSum(const Array2D<RoomTile>& map, int x, int y) {
    unsigned sum = 0;
    // Up is y + 1: rows grow upward.
    sum |= IsWall(map, x, y + 1) ? Up : 0;
    sum |= IsWall(map, x - 1, y + 1) ? UpLeft : 0;
    sum |= IsWall(map, x - 1, y) ? Left : 0;
    sum |= IsWall(map, x - 1, y - 1) ? DownLeft : 0;
    sum |= IsWall(map, x, y - 1) ? Down : 0;
    sum |= IsWall(map, x + 1, y - 1) ? DownRight : 0;
    sum |= IsWall(map, x + 1, y) ? Right : 0;
    sum |= IsWall(map, x + 1, y + 1) ? UpRight : 0;
    return sum;
}

int DungeonResource::MatchWallType(unsigned sum) {
    // The mask keeps the index inside the 256 entries whatever bits the caller passes.
    return Table().type[sum & 255u];
}

int DungeonResource::GetTypeForWall(const Array2D<RoomTile>& map, int x, int y) {
    if (!IsWall(map, x, y)) {
        return 0;
    }
    int type = MatchWallType(NeighbourSum(map, x, y));
    return type < 0 ? FullWall : type;
}

} // namespace vm::Korvo
