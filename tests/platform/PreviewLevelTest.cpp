/*
 * Checks the table from neighbour bits to wall types, then a whole generated level. The level is
 * flood-filled from its first room centre, and the other centres must turn up among the tiles
 * reached.
 */
#include "app/PreviewLevel.h"

#include "support/Harness.h"

#include <gtest/gtest.h>
#include <queue>
#include <set>

namespace {

using vm::preview::MakePreviewLevel;

TEST(WallTypes, TheAutotilerTableAsTheGeneratorHasIt) {
    EXPECT_EQ(vm::preview::WallTypeOf(0), 22);   // floor all around
    EXPECT_EQ(vm::preview::WallTypeOf(255), 43); // wall all around
    EXPECT_EQ(vm::preview::WallTypeOf(1), -1);   // only the up-right neighbour is wall
    int none = 0;
    for (unsigned n = 0; n < 256; ++n) {
        // A negative type means that the combination has no wall piece: 95 of the 256 have none,
        // which leaves 161 with one.
        none += vm::preview::WallTypeOf(n) < 0;
    }
    EXPECT_EQ(none, 95);
}

TEST(PreviewLevel, RoomsAreJoinedAndWallsKnowTheirFloorSides) {
    testing_support::RandomScope random(77);
    // 5 by 3 rooms of 11 tiles a side give 55 by 33 tiles and 15 room centres.
    auto level = MakePreviewLevel(5, 3, 11);
    ASSERT_EQ(level.width, 55);
    ASSERT_EQ(level.height, 33);
    for (int x = 0; x < level.width; ++x) {
        EXPECT_NE(level.At(x, 0), 0);
        EXPECT_NE(level.At(x, level.height - 1), 0);
    }
    // Every room is reached from the first.
    std::vector<bool> seen(level.map.size(), false);
    std::queue<vm::preview::Tile> open;
    open.push(level.roomCentres.front());
    // Tiles are marked when queued, so one reached from two sides is not queued twice. The index
    // runs row by row: tile (3, 2) is 2 * 55 + 3 = 113.
    seen[static_cast<std::size_t>(open.front().y * level.width + open.front().x)] = true;
    while (!open.empty()) {
        auto t = open.front();
        open.pop();
        // Steps go to the four sides only, so rooms that touch just at a corner do not count as
        // joined.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int x = t.x + dx, y = t.y + dy;
            // IsFloor is asked first, so seen is indexed only for tiles it accepts.
            if (level.IsFloor(x, y) && !seen[static_cast<std::size_t>(y * level.width + x)]) {
                seen[static_cast<std::size_t>(y * level.width + x)] = true;
                open.push({x, y});
            }
        }
    }
    ASSERT_EQ(level.roomCentres.size(), 15u);
    for (auto c : level.roomCentres) {
        EXPECT_TRUE(seen[static_cast<std::size_t>(c.y * level.width + c.x)]) << c.x << "," << c.y;
    }
    // Different wall types show up.
    std::set<int> types;
    for (int t : level.map) {
        types.insert(t);
    }
    EXPECT_GE(types.size(), 10u);
}

} // namespace
