/*
 * Checks small helpers for number formatting, text truncation, map lookup with a default, random
 * choice from an array, and a roll against a success rate. Random results are scripted through a
 * scope, so a draw has a known outcome.
 */
#include "foundation/Extensions.h"

#include "foundation/RateCalc.h"
#include "support/Harness.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::RandomScope;
using testing_support::ScriptedRandom;

TEST(IntExtensions, FormatWritesCompactNumbers) {
    // Shortening starts at 10000, and negative numbers are not shortened. Whole multiples drop the
    // decimal. Halves round away from zero: 10250 is 10.25K and becomes 10.3K. The unit is chosen
    // before rounding, so 999999 gives "1,000.0K" and not "1M".
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {9999, "9,999"},
        {10000, "10K"},
        {12345, "12.3K"},
        {12350, "12.4K"},
        {999999, "1,000.0K"},
        {1000000, "1M"},
        {1500000, "1.5M"},
        {2000000, "2M"},
        {-20000, "-20,000"},
        {-5, "-5"},
        {123456789, "123.5M"},
        {1050000, "1.1M"},
        {10250, "10.3K"},
        {10240, "10.2K"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(vm::IntExtensions::Format(number), text) << number;
    }
}

TEST(StringExtensions, TruncateCountsCharactersNotBytes) {
    EXPECT_EQ(vm::StringExtensions::Truncate("Sunken Crypt", 6), "Sunken");
    EXPECT_EQ(vm::StringExtensions::Truncate("short", 10), "short");
    EXPECT_EQ(vm::StringExtensions::Truncate("", 3), "");
    // These characters take three bytes each in UTF-8, so a cut after two bytes would split the
    // first one.
    EXPECT_EQ(vm::StringExtensions::Truncate("沉没墓穴", 2), "沉没");
}

TEST(DictionaryExtensions, GetValueGivesTheDefaultForAnAbsentKey) {
    std::map<std::string, int> counts{{"a", 3}};
    EXPECT_EQ(vm::DictionaryExtensions::GetValue(counts, std::string("a")), 3);
    EXPECT_EQ(vm::DictionaryExtensions::GetValue(counts, std::string("b")), 0);
}

TEST(ArrayExtensions, RandomObjectDrawsFromTheEngineAndRefusesAnEmptyArray) {
    auto script = std::make_shared<ScriptedRandom>(1, true);
    script->PushInt(1);
    RandomScope scope(script);
    std::array<int, 3> values{4, 5, 6};
    EXPECT_EQ(vm::ArrayExtensions::RandomObject(values), 5);
    EXPECT_THROW(vm::ArrayExtensions::RandomObject(std::vector<int>{}), std::out_of_range);
}

TEST(RateCalc, GivesTheItemWhenTheRollIsBelowTheRate) {
    testing_support::EngineFixture fixture;
    auto& object = fixture.engine().CreateObject("Rate");
    auto& calc = object.AddComponent<vm::RateCalc>();
    vm::Item item{"Bone Shard", "", "Icon/Item/BoneShard"};
    auto script = std::make_shared<ScriptedRandom>(1, true);
    // A roll of 2499 is below the rate of 2500 and succeeds; 2500 is not below it and fails. With
    // rolls from 0 up to 10000, that rate means 25 percent.
    script->PushInts({2499, 2500});
    RandomScope scope(script);
    EXPECT_EQ(calc.Calc(&item, 2500), &item);
    // succRate holds the last roll, not the rate passed in.
    EXPECT_EQ(calc.succRate, 2499);
    EXPECT_EQ(calc.Calc(&item, 2500), nullptr);
    EXPECT_EQ(script->IntRequests()[0], std::make_pair(0, 10000));
}
