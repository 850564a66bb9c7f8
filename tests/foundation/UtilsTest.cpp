#include "foundation/Utils.h"

#include "support/Harness.h"

#include <gtest/gtest.h>

using testing_support::RandomScope;
using testing_support::ScriptedRandom;

// The roll succeeds when value is not 0 and value >= r, r uniform in [0, max): one more chance
// than the value suggests, and max - 1 always succeeds.
TEST(Utils, TakeChanceSucceedsWhenTheValueReachesTheRoll) {
    struct Case {
        int value;
        int max;
        int roll;
        bool expected;
    };
    const Case cases[] = {
        {0, 100, 0, false},         {0, 100, 99, false},  {100, 100, 99, true}, {99, 100, 99, true},
        {50, 100, 50, true},        {50, 100, 51, false}, {1, 100, 1, true},    {1, 100, 2, false},
        {10000, 10000, 9999, true}, {0, 10000, 0, false}, {-5, 100, 0, false},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<ScriptedRandom>(1, false);
        script->PushInt(c.roll);
        RandomScope scope(script);
        EXPECT_EQ(vm::Utils::TakeChance(c.value, c.max), c.expected)
            << "value " << c.value << " of " << c.max << " against " << c.roll;
        if (c.value != 0) {
            ASSERT_EQ(script->IntRequests().size(), 1u);
            EXPECT_EQ(script->IntRequests()[0], std::make_pair(0, c.max));
        }
    }
}
