/*
 * Checks grid path finding on small maps drawn as text. The fixture turns a drawing into cells,
 * hands them to the finder and remembers where S and G stand, so a test can ask for a path with
 * just a diagonal mode. Paths include both the start and the goal cell, which is why the expected
 * sizes are one more than the number of steps. A result without cells means that no path exists.
 */
#include "engine/GridPathFinder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::DiagonalMode;
using engine::GridPoint;

// Walkability is computed from the two flags at each call, so a test can change a cell after the
// finder is built.
struct Cell final : engine::IPathNode {
    bool floor = true;
    bool occupied = false;
    bool IsWalkable() const override { return floor && !occupied; }
    float Weighting() const override { return floor ? 0.0f : 1.0f; }
};

// An ASCII map, top line = highest y: '#' wall, '.' floor, 'o' occupied floor, 'S' start,
// 'G' goal (occupied, as a target is).
struct Fixture {
    // Owns the cells whose raw pointers are given to the finder. Each cell has its own allocation,
    // so growing the vector doesn't move it, and being declared before finder the cells are
    // destroyed after it.
    std::vector<std::unique_ptr<Cell>> cells;
    engine::GridPathFinder finder;
    GridPoint start, goal;
    int width = 0, height = 0;

    explicit Fixture(const std::vector<std::string>& rows) {
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows[0].size());
        std::vector<engine::IPathNode*> nodes(static_cast<std::size_t>(width * height));
        for (int row = 0; row < height; ++row) {
            // Flips the drawing so that y grows upwards: with four rows, the third one (row 2)
            // becomes y = 1.
            int y = height - 1 - row;
            for (int x = 0; x < width; ++x) {
                auto cell = std::make_unique<Cell>();
                char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
                cell->floor = c != '#';
                // Start and goal count as occupied, as they would with characters standing on
                // them, so each search must cope with both ends being unwalkable.
                cell->occupied = c == 'o' || c == 'G' || c == 'S';
                if (c == 'S') {
                    start = {x, y};
                }
                if (c == 'G') {
                    goal = {x, y};
                }
                // The finder's order is by x + y * width from the bottom row, while cells is
                // filled from the top row down. The two indexes therefore name different cells.
                nodes[static_cast<std::size_t>(x + y * width)] = cell.get();
                cells.push_back(std::move(cell));
            }
        }
        finder.Build(width, height, nodes);
    }
    std::vector<GridPoint> Path(DiagonalMode mode) { return finder.FindPath(start, goal, mode); }
};

} // namespace

TEST(GridPathFinder, FindsTheShortestPathAndAcceptsTheOccupiedGoal) {
    Fixture f({
        "#######",
        "#S...G#",
        "#######",
    });
    auto path = f.Path(DiagonalMode::NoDiagonal);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path.front(), f.start);
    EXPECT_EQ(path.back(), f.goal) << "the goal is occupied by the target but is accepted";
    EXPECT_EQ(path[1], (GridPoint{2, 1})) << "the next step";
}

TEST(GridPathFinder, GoesAroundOccupiedCellsAndWallsOrFindsNoPath) {
    Fixture around({
        "#######",
        "#.....#",
        "#S.o.G#",
        "#######",
    });
    auto path = around.Path(DiagonalMode::NoDiagonal);
    ASSERT_FALSE(path.empty());
    // Straight ahead would be 4 steps from (1,1) to (5,1). Going up a row and back down adds 2,
    // and 6 steps make 7 cells.
    EXPECT_EQ(path.size(), 7u);
    for (auto p : path) {
        EXPECT_FALSE(p == (GridPoint{3, 1})) << "never through the occupied cell";
    }

    Fixture walled({
        "#######",
        "#S.#.G#",
        "#######",
    });
    // The wall fills the full height between the two sides, so diagonal steps don't help either.
    EXPECT_TRUE(walled.Path(DiagonalMode::Diagonal).empty());
    EXPECT_TRUE(walled.finder.FindPath({-1, 0}, walled.goal).empty()) << "off the grid";
}

TEST(GridPathFinder, DiagonalModesAndCornerCutting) {
    // The diagonal step from S to G passes the corner of a wall.
    Fixture f({
        "####",
        "#.G#",
        "#S##",
        "####",
    });
    // S is at (1,1) and G at (2,2), with a wall at (2,1). Without diagonals the path goes through
    // (1,2) and has 3 cells, while a free diagonal has 2. Forbidding corner cutting rejects that
    // diagonal because of the wall and gives 3 again.
    EXPECT_EQ(f.Path(DiagonalMode::NoDiagonal).size(), 3u);
    EXPECT_EQ(f.Path(DiagonalMode::Diagonal).size(), 2u);
    EXPECT_EQ(f.Path(DiagonalMode::DiagonalNoCornerCutting).size(), 3u);
    f.finder.SetGlobalDiagonalMode(DiagonalMode::Diagonal);
    // UseGlobal takes the mode set on the finder, here Diagonal, so the 2-cell path comes back.
    EXPECT_EQ(f.Path(DiagonalMode::UseGlobal).size(), 2u);
    // An occupied cell beside the step blocks it as a wall does.
    Fixture busy({
        "####",
        "#oG#",
        "#S.#",
        "####",
    });
    EXPECT_EQ(busy.Path(DiagonalMode::DiagonalNoCornerCutting).size(), 3u);
}

TEST(GridPathFinder, TiesAreBrokenTheSameWayEveryTime) {
    Fixture f({
        "#####",
        "#...#",
        "#S.G#",
        "#...#",
        "#####",
    });
    // Several paths of equal length: the same one every time, and after occupancy changes back.
    auto first = f.Path(DiagonalMode::Diagonal);
    for (int i = 0; i < 3; ++i) {
        f.cells[0]->occupied = !f.cells[0]->occupied;
        // Compares whole paths cell by cell, so a different route of the same length would fail.
        EXPECT_EQ(f.Path(DiagonalMode::Diagonal), first);
    }
    auto self = f.finder.FindPath(f.start, f.start);
    ASSERT_EQ(self.size(), 1u) << "a search to its own cell is that cell";
}
