/*
 * Pins down how GridIndex behaves as a value: its neighbours, conversion, sixteen-bit arithmetic,
 * distance check, JSON form and use as a hash key. The last test covers the data and numeric codes
 * of MovementException.
 */
#include "dungeon/GridIndex.h"

#include "dungeon/MovementException.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unordered_set>

using vm::GridIndex;

TEST(GridIndex, NeighboursNamesAndConstants) {
    GridIndex g(12, 7);
    EXPECT_EQ(g.Name(), "12,7");
    EXPECT_EQ(GridIndex(-3, 0).Name(), "-3,0");
    EXPECT_EQ(g.Up(), GridIndex(12, 8));
    EXPECT_EQ(g.Down(), GridIndex(12, 6));
    EXPECT_EQ(g.Left(), GridIndex(11, 7));
    EXPECT_EQ(g.Right(), GridIndex(13, 7));
    EXPECT_EQ(GridIndex::zero(), GridIndex(0, 0));
    EXPECT_EQ(GridIndex::invalid(), GridIndex(-1, -1));
    EXPECT_EQ(GridIndex(), GridIndex::zero());
}

// Rounding down would give -2 for -1.7 and -1 for -0.5; truncation gives -1 and 0.
TEST(GridIndex, FromVectorTruncatesTowardZero) {
    EXPECT_EQ(GridIndex(engine::Vector2(2.9f, -1.7f)), GridIndex(2, -1));
    EXPECT_EQ(GridIndex(engine::Vector2(-0.5f, 0.99f)), GridIndex(0, 0));
}

TEST(GridIndex, ArithmeticWrapsInSixteenBits) {
    EXPECT_EQ(GridIndex(3, 4) + GridIndex(-5, 10), GridIndex(-2, 14));
    EXPECT_EQ(GridIndex(3, 4) - GridIndex(1, 6), GridIndex(2, -2));
    EXPECT_EQ(GridIndex(32767, 0) + GridIndex(1, 0), GridIndex(-32768, 0));
    // 70000 does not fit into sixteen bits and becomes 70000 - 65536 = 4464.
    EXPECT_EQ(GridIndex(70000, 1).x, static_cast<std::int16_t>(70000));
}

// Each axis is checked on its own: radius 2 around (5, 5) covers 3 to 7 both ways, so the diagonal
// (7, 3) is inside while (8, 5), three steps along one axis, is not.
TEST(GridIndex, NearIsAChebyshevSquare) {
    GridIndex c(5, 5);
    EXPECT_TRUE(c.Near(GridIndex(7, 3), 2));
    EXPECT_FALSE(c.Near(GridIndex(8, 5), 2));
    EXPECT_FALSE(c.Near(GridIndex(5, 2), 2));
    EXPECT_TRUE(c.Near(c, 0));
}

TEST(GridIndex, JsonUsesItsFieldNamesAndRejectsOutOfRangeComponents) {
    nlohmann::json j = GridIndex(4, -2);
    EXPECT_EQ(j.dump(), R"({"x":4,"y":-2})");
    EXPECT_EQ(j.get<GridIndex>(), GridIndex(4, -2));
    // 40000 is above 32767. Reading from JSON refuses it, where the constructor would wrap; a
    // missing or fractional component is refused with the same exception type.
    EXPECT_THROW(nlohmann::json::parse(R"({"x":40000,"y":0})").get<GridIndex>(),
                 std::invalid_argument);
    EXPECT_THROW(nlohmann::json::parse(R"({"x":1})").get<GridIndex>(), std::invalid_argument);
    EXPECT_THROW(nlohmann::json::parse(R"({"x":1.5,"y":0})").get<GridIndex>(),
                 std::invalid_argument);
}

TEST(GridIndex, HashSeparatesNearbyCells) {
    std::unordered_set<GridIndex> cells;
    for (int x = -3; x <= 3; ++x) {
        for (int y = -3; y <= 3; ++y) {
            cells.insert(GridIndex(x, y));
        }
    }
    // Seven by seven cells, with negative and mirrored ones such as (-1, 2) and (2, -1) among
    // them.
    EXPECT_EQ(cells.size(), 49u);
}

TEST(MovementException, CarriesItsCodeAndTile) {
    try {
        throw vm::MovementException(vm::MovementExceptionCode::ITEM, nullptr);
    } catch (const std::exception& e) {
        // Caught through the base class on purpose, which shows that handlers for std::exception
        // also receive it with its code and tile intact.
        auto* movement = dynamic_cast<const vm::MovementException*>(&e);
        ASSERT_NE(movement, nullptr);
        EXPECT_EQ(movement->code, vm::MovementExceptionCode::ITEM);
        EXPECT_EQ(movement->node, nullptr);
    }
    EXPECT_EQ(static_cast<int>(vm::MovementExceptionCode::WALL), 0);
    EXPECT_EQ(static_cast<int>(vm::MovementExceptionCode::CHARACTER), 1);
    EXPECT_EQ(static_cast<int>(vm::MovementExceptionCode::ITEM), 2);
}
