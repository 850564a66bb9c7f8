/*
 * Tests weighted drawing, one entry at a time with TakeOne and without repeats with TakeN. Exact
 * cases script the random integers so that each roll leads to a known entry, while the frequency
 * test uses a seeded source and a tolerance. The randomizer works on the caller's list, so that
 * list must outlive it.
 */
#include "foundation/WeightedRandomizer.h"

#include "support/Harness.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::RandomScope;
using testing_support::ScriptedRandom;
using vm::RandomWeight;
using vm::WeightedRandomizer;

namespace {

// Returns the list by value so that a test can keep it in a variable for as long as its randomizer
// draws from it.
std::vector<RandomWeight<std::string>>
Entries(std::initializer_list<std::pair<int, const char*>> list) {
    std::vector<RandomWeight<std::string>> entries;
    for (const auto& [weight, name] : list) {
        entries.emplace_back(weight, name);
    }
    return entries;
}

} // namespace

// Weights 1, 0 and 3 over a total of 4: the walk goes from the lightest entry up, so r = 0 picks
// the weight-1 entry and r = 1, 2, 3 the weight-3 entry; the zero weight is never drawn.
TEST(WeightedRandomizer, EachEntryOwnsAShareOfTheTotalAsWideAsItsWeight) {
    auto entries = Entries({{1, "one"}, {0, "zero"}, {3, "three"}});
    auto randomizer = WeightedRandomizer<std::string>::From(entries);
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "one"}, {1, "three"}, {2, "three"}, {3, "three"}};
    for (const auto& [r, expected] : cases) {
        auto script = std::make_shared<ScriptedRandom>(1, true);
        script->PushInt(r);
        RandomScope scope(script);
        EXPECT_EQ(randomizer.TakeOne(), expected) << "r = " << r;
        // One draw asks for one integer, from 0 up to but not including the total of 1 + 0 + 3 =
        // 4.
        EXPECT_EQ(script->IntRequests(), (std::vector<std::pair<int, int>>{{0, 4}}));
    }
}

TEST(WeightedRandomizer, DrawsFollowTheWeightsUnderTheEngineSource) {
    RandomScope scope(7);
    auto entries = Entries({{1, "one"}, {0, "zero"}, {3, "three"}});
    auto randomizer = WeightedRandomizer<std::string>::From(entries);
    std::map<std::string, int> counts;
    for (int i = 0; i < 8000; ++i) {
        ++counts[randomizer.TakeOne()];
    }
    // count is used because operator[] would add the key it looks for.
    EXPECT_EQ(counts.count("zero"), 0u);
    // A share of 1 in 4 over 8000 draws gives 2000, with a standard deviation of about 39, so 200
    // allows some five deviations.
    EXPECT_NEAR(counts["one"], 2000, 200);
    EXPECT_NEAR(counts["three"], 6000, 200);
}

TEST(WeightedRandomizer, AllZeroWeightsStillDrawTheFallback) {
    RandomScope scope(3);
    auto entries = Entries({{0, "a"}, {0, "b"}});
    // With a total of 0 no entry owns a share, and the draw falls through to the later entry.
    EXPECT_EQ(WeightedRandomizer<std::string>::From(entries).TakeOne(), "b");
}

TEST(WeightedRandomizer, AnEmptyListCannotDraw) {
    std::vector<RandomWeight<int>> none;
    // TakeOne has to return an entry and so must throw, while TakeN can answer with an empty list.
    EXPECT_THROW(WeightedRandomizer<int>::From(none).TakeOne(), std::out_of_range);
    EXPECT_TRUE(WeightedRandomizer<int>::From(none).TakeN(2).empty());
}

TEST(WeightedRandomizer, TakeNDrawsEachEntryAtMostOnce) {
    RandomScope scope(11);
    auto entries = Entries({{5, "a"}, {1, "b"}});
    auto randomizer = WeightedRandomizer<std::string>::From(entries);
    // Three are asked for but only two exist: the result stops at two instead of repeating one.
    auto both = randomizer.TakeN(3);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0], both[1]);
    EXPECT_TRUE(randomizer.TakeN(0).empty());
    // The caller's list is left as it was.
    EXPECT_EQ(entries.size(), 2u);
}

TEST(WeightedRandomizer, WorksOnTheCallersListNotACopy) {
    auto script = std::make_shared<ScriptedRandom>(1, true);
    // One roll for each TakeOne below; with a total weight of 1, 0 is the only roll in range.
    script->PushInts({0, 0});
    RandomScope scope(script);
    auto entries = Entries({{1, "old"}});
    auto randomizer = WeightedRandomizer<std::string>::From(entries);
    EXPECT_EQ(randomizer.TakeOne(), "old");
    entries[0].obj = "new";
    EXPECT_EQ(randomizer.TakeOne(), "new");
}
