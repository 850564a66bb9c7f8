#include "dungeon/DungeonResource.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using vm::Array2D;
using vm::Korvo::DungeonResource;
using vm::Korvo::RoomTile;

namespace {

// The wall types as their neighbours read: which must be wall (or off the map) and which must
// be floor. Patterns and masks are worked out from these, independently of the code's table.
struct WallShape {
    int type;
    const char* walls;
    const char* open;
};

const WallShape Shapes[] = {
    {1, "U UL L DL D", "R"},
    {2, "L DL D DR R", "U"},
    {3, "U D DR R UR", "L"},
    {4, "U UL L R UR", "D"},
    {5, "U D", "L R"},
    {6, "L R", "U D"},
    {7, "U L DL D DR R UR", "UL"},
    {8, "U UL L D DR R UR", "DL"},
    {9, "U UL L DL D R UR", "DR"},
    {10, "U UL L DL D DR R", "UR"},
    {11, "U L DL D R UR", "UL DR"},
    {12, "U UL L D DR R", "DL UR"},
    {13, "U L D R", "UL DL DR UR"},
    {14, "L D R", "U DL DR"},
    {15, "U D R", "L DR UR"},
    {16, "U L R", "UL D UR"},
    {17, "U L D", "UL DL R"},
    {18, "U", "L DL D DR R"},
    {19, "L", "U D DR R UR"},
    {20, "D", "U UL L R UR"},
    {21, "R", "U UL L DL D"},
    {22, "", "U UL L DL D DR R UR"},
    {23, "L D", "U DL R UR"},
    {24, "D R", "U UL L DR"},
    {25, "U R", "L DL D UR"},
    {26, "U L", "UL D DR R"},
    {27, "L D DR R", "U DL"},
    {28, "U D R UR", "L DR"},
    {29, "U UL L R", "D UR"},
    {30, "U L DL D", "UL R"},
    {31, "L DL D R", "U DR"},
    {32, "U D DR R", "L UR"},
    {33, "U L R UR", "UL D"},
    {34, "U UL L D", "DL R"},
    {35, "U L D R UR", "UL DL DR"},
    {36, "U UL L D R", "DL DR UR"},
    {37, "U L DL D R", "UL DR UR"},
    {38, "U L D DR R", "UL DL UR"},
    {39, "U R UR", "L DL D"},
    {40, "U UL L", "D DR R"},
    {41, "L DL D", "U R UR"},
    {42, "D DR R", "U UL L"},
    {43, "U UL L DL D DR R UR", ""},
    {44, "U UL L D R UR", "DL DR"},
    {45, "U UL L DL D R", "DR UR"},
    {46, "U L DL D DR R", "UL UR"},
    {47, "U L D DR R UR", "UL DL"},
};

unsigned Bits(const std::string& names) {
    static const std::map<std::string, unsigned> bit = {
        {"U", 128}, {"UL", 64}, {"L", 32}, {"DL", 16}, {"D", 8}, {"DR", 4}, {"R", 2}, {"UR", 1}};
    std::istringstream in(names);
    unsigned sum = 0;
    for (std::string name; in >> name;) {
        sum |= bit.at(name);
    }
    return sum;
}

// A 3 x 3 map whose centre is a wall with the given neighbour bits.
Array2D<RoomTile> Neighbourhood(unsigned sum) {
    Array2D<RoomTile> map(3, 3, RoomTile::Empty);
    map(1, 1) = RoomTile::Wall;
    const std::pair<unsigned, std::pair<int, int>> at[] = {
        {128, {1, 2}}, {64, {0, 2}}, {32, {0, 1}}, {16, {0, 0}},
        {8, {1, 0}},   {4, {2, 0}},  {2, {2, 1}},  {1, {2, 2}}};
    for (const auto& [bit, xy] : at) {
        if (sum & bit) {
            map(xy.first, xy.second) = RoomTile::Wall;
        }
    }
    return map;
}

// Tile pictures read top row first; '#' is wall, anything else floor.
Array2D<RoomTile> Picture(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows.front().size());
    Array2D<RoomTile> map(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            map(x, y) =
                rows[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)] == '#'
                    ? RoomTile::Wall
                    : RoomTile::Empty;
        }
    }
    return map;
}

} // namespace

TEST(WallTypes, TableMatchesTheNeighbourDescriptions) {
    for (const auto& shape : Shapes) {
        const unsigned walls = Bits(shape.walls);
        const unsigned open = Bits(shape.open);
        ASSERT_EQ(walls & open, 0u) << shape.type;
        const auto& [pattern, mask] =
            DungeonResource::wallTypeList[static_cast<std::size_t>(shape.type - 1)];
        EXPECT_EQ(pattern, walls) << "type " << shape.type;
        EXPECT_EQ(mask, walls | open) << "type " << shape.type;
    }
}

TEST(WallTypes, EveryNeighbourhoodMatchesAtMostOnePattern) {
    int unique = 0;
    int none = 0;
    for (unsigned sum = 0; sum < 256; ++sum) {
        int matches = 0;
        int first = -1;
        for (const auto& shape : Shapes) {
            const unsigned walls = Bits(shape.walls);
            if ((sum & (walls | Bits(shape.open))) == walls) {
                ++matches;
                if (first < 0) {
                    first = shape.type;
                }
            }
        }
        EXPECT_LE(matches, 1) << "neighbourhood " << sum;
        unique += matches == 1 ? 1 : 0;
        none += matches == 0 ? 1 : 0;
        EXPECT_EQ(DungeonResource::MatchWallType(sum), first) << "neighbourhood " << sum;
        // Every wall tile gets a piece: no pattern means the full wall.
        EXPECT_EQ(DungeonResource::GetTypeForWall(Neighbourhood(sum), 1, 1),
                  first < 0 ? DungeonResource::FullWall : first)
            << "neighbourhood " << sum;
    }
    EXPECT_EQ(unique, 161);
    EXPECT_EQ(none, 95);
}

TEST(WallTypes, NamedNeighbourhoods) {
    EXPECT_EQ(DungeonResource::GetTypeForWall(Neighbourhood(0), 1, 1), 22);   // isolated
    EXPECT_EQ(DungeonResource::GetTypeForWall(Neighbourhood(255), 1, 1), 43); // walled in
    EXPECT_EQ(DungeonResource::MatchWallType(1), -1);                         // only UpRight
    EXPECT_EQ(DungeonResource::GetTypeForWall(Neighbourhood(1), 1, 1), 43);
    EXPECT_EQ(DungeonResource::GetTypeForWall(Neighbourhood(0), 0, 1), 0) << "a floor tile";
}

TEST(WallTypes, TilesOffTheMapCountAsWall) {
    auto map = Picture({
        "#...",
        "#...",
        "####",
    });
    // Left edge: Left, UpLeft and DownLeft lie off the map.
    EXPECT_EQ(DungeonResource::NeighbourSum(map, 0, 1),
              DungeonResource::Up | DungeonResource::UpLeft | DungeonResource::Left |
                  DungeonResource::DownLeft | DungeonResource::Down | DungeonResource::DownRight);
    // The corner (0, 0): the map edge on five sides, walls above and right, floor UpRight.
    EXPECT_EQ(DungeonResource::GetTypeForWall(map, 0, 0), 10);
    // A corner with walls on its inner sides counts all eight.
    auto solid = Picture({
        "##.",
        "##.",
    });
    EXPECT_EQ(DungeonResource::GetTypeForWall(solid, 0, 0), 43);
}

TEST(WallTypes, BuildTypesASmallRoom) {
    auto map = Picture({
        "#####",
        "#...#",
        "#...#",
        "#####",
    });
    Array2D<int> types = DungeonResource(map, 5, 4).Build();
    EXPECT_EQ(types(0, 0), 10); // lower-left corner: only UpRight is floor
    EXPECT_EQ(types(4, 0), 7);  // lower-right corner: only UpLeft is floor
    for (int x = 1; x <= 3; ++x) {
        EXPECT_EQ(types(x, 0), 2) << x; // bottom wall: floor above
        EXPECT_EQ(types(x, 3), 4) << x; // top wall: floor below
    }
    EXPECT_EQ(types(0, 1), 1); // left wall: floor to the right
    EXPECT_EQ(types(4, 2), 3); // right wall: floor to the left
    EXPECT_EQ(types(2, 1), 0);
}
