/*
 * Checks the list helpers: clamped indexing, first and last with a default, random choice and
 * removal, adding without nulls, and shuffling. A scripted random source shows which index was
 * drawn and from what range, and a seeded one shows that a shuffle can be repeated.
 */
#include "foundation/ListExtensions.h"

#include "support/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vm::ListExtensions;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

TEST(ListExtensions, IndexOrLastReadsPerLevelArraysWithTheLastValueStandingForHigherLevels) {
    const std::vector<int> levels{5, 8, 12};
    EXPECT_EQ(IndexOrLast(levels, 0), 5);
    EXPECT_EQ(IndexOrLast(levels, 1), 8);
    EXPECT_EQ(IndexOrLast(levels, 2), 12);
    EXPECT_EQ(IndexOrLast(levels, 7), 12);
    // An empty list gives a default value whatever the index, while a negative index is an error
    // and is not clamped to the first element.
    EXPECT_EQ(IndexOrLast(std::vector<int>{}, 3), 0);
    EXPECT_THROW(IndexOrLast(levels, -1), std::out_of_range);
}

TEST(ListExtensions, FirstAndLastGiveTheDefaultForAnEmptyList) {
    EXPECT_EQ(First(std::vector<int>{4, 5}), 4);
    EXPECT_EQ(Last(std::vector<int>{4, 5}), 5);
    EXPECT_EQ(First(std::vector<int>{}), 0);
    EXPECT_EQ(Last(std::vector<std::shared_ptr<int>>{}), nullptr);
}

TEST(ListExtensions, RandomItemAndRemoveRandomDrawAUniformIndexAndRefuseAnEmptyList) {
    auto script = std::make_shared<ScriptedRandom>(1, true);
    // RandomItem takes index 2 and leaves the list whole, so RemoveRandom still draws from three
    // elements; its index 0 removes 'a'. Both requests are therefore (0, 3), with the upper bound
    // excluded.
    script->PushInts({2, 0});
    RandomScope scope(script);
    std::vector<char> list{'a', 'b', 'c'};
    EXPECT_EQ(RandomItem(list), 'c');
    EXPECT_EQ(RemoveRandom(list), 'a');
    EXPECT_EQ(list, (std::vector<char>{'b', 'c'}));
    EXPECT_EQ(script->IntRequests(), (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}}));

    // The messages differ, so the error tells which of the two helpers was given the empty list.
    std::vector<char> empty;
    try {
        RandomItem(empty);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot select a random item from an empty list");
    }
    try {
        RemoveRandom(empty);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Cannot remove a random item from an empty list");
    }
}

TEST(ListExtensions, AddWithoutNullSkipsNone) {
    std::vector<std::shared_ptr<int>> list;
    AddWithoutNull(list, std::shared_ptr<int>{});
    AddWithoutNull(list, std::make_shared<int>(3));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(*list[0], 3);
}

TEST(ListExtensions, ShuffleKeepsTheElementsAndRepeatsUnderASeed) {
    // With 20 distinct elements, a shuffle that leaves the order as it was is so unlikely that the
    // inequality below is a fair check.
    std::vector<int> original(20);
    for (int i = 0; i < 20; ++i) {
        original[static_cast<std::size_t>(i)] = i;
    }
    std::vector<int> first = original;
    std::vector<int> second = original;
    {
        RandomScope scope(99);
        Shuffle(first);
    }
    {
        RandomScope scope(99);
        Shuffle(second);
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, original);
    // Sorting brings back the original order only if no element was lost or doubled.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, original);
}

TEST(ListExtensions, ShuffleOfFewerThanTwoElementsDrawsNothing) {
    // No numbers are pushed, and an attempted draw would show up in the request list.
    auto script = std::make_shared<ScriptedRandom>(1, true);
    RandomScope scope(script);
    std::vector<int> one{7};
    std::vector<int> none;
    Shuffle(one);
    Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_TRUE(script->IntRequests().empty());
}
