/*
 * Checks that one seed starts two separate random streams, Random for the rules and LooksRandom
 * for the looks. The looks stream starts from a seed derived by LooksSeed, and draws on it leave
 * the rules stream where it was. Both are reached through static calls and keep their state
 * between tests, so each test seeds them before it draws.
 */
#include "engine/Random.h"
#include "support/Harness.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> RulesDraws(int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(engine::Random::Range(0, 1000));
    }
    return draws;
}

// Whatever the looks stream draws between them, a seed gives the same rules draws.
TEST(RandomStreams, LooksDrawsNeverShiftTheRules) {
    const std::uint64_t seed = 2026;
    engine::Random::Seed(seed);
    const std::vector<int> quiet = RulesDraws(40);

    // The looks draws come before each rules draw, so with a shared stream even a single round
    // would change the very first value in busy.
    for (int looksBetween : {1, 3, 250}) {
        engine::Random::Seed(seed);
        std::vector<int> busy;
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j < looksBetween; ++j) {
                engine::LooksRandom::Range(0, 360);
                engine::LooksRandom::InsideUnitSphere();
            }
            busy.push_back(engine::Random::Range(0, 1000));
        }
        EXPECT_EQ(busy, quiet) << looksBetween << " looks draws between rules draws";
    }
}

TEST(RandomStreams, OneSeedGivesTwoDifferentStreamsThatRepeat) {
    engine::Random::Seed(77);
    // Separate generators with the expected seeds serve as the reference, compared draw by draw.
    engine::Rng rules(77);
    engine::Rng looks(engine::Random::LooksSeed(77));
    std::vector<std::uint64_t> fromRules, fromLooks;
    for (int i = 0; i < 8; ++i) {
        fromRules.push_back(engine::Random::NextU64());
        fromLooks.push_back(engine::LooksRandom::Source().NextU64());
        EXPECT_EQ(fromRules.back(), rules.NextU64()) << "the rules stream is Rng(seed)";
        EXPECT_EQ(fromLooks.back(), looks.NextU64());
    }
    EXPECT_NE(fromLooks, fromRules) << "the looks stream must not be a copy of the rules";
    EXPECT_NE(engine::Random::LooksSeed(77), 77u);
    EXPECT_NE(engine::Random::LooksSeed(77), engine::Random::LooksSeed(78));
}

TEST(RandomStreams, ScopesInstallOneStreamOrBothAndPutThemBack) {
    engine::Random::Seed(5);
    // Drawn from a generator of its own, so that working out the expected value does not advance
    // the stream under test.
    const std::uint64_t rulesNext = engine::Rng(5).NextU64();
    {
        auto scripted = std::make_shared<testing_support::ScriptedRandom>(1, true);
        testing_support::LooksRandomScope looks(scripted);
        scripted->PushInt(7);
        // Getting the queued 7 back and finding the queue empty shows that the draw came from the
        // scripted source.
        EXPECT_EQ(engine::LooksRandom::Range(0, 10), 7);
        EXPECT_EQ(scripted->PendingInts(), 0u);
    }
    {
        // A seeded scope seeds both streams as a run of that seed would.
        testing_support::RandomScope both(9);
        EXPECT_EQ(engine::Random::NextU64(), engine::Rng(9).NextU64());
        EXPECT_EQ(engine::LooksRandom::Source().NextU64(),
                  engine::Rng(engine::Random::LooksSeed(9)).NextU64());
    }
    EXPECT_EQ(engine::Random::NextU64(), rulesNext) << "the rules stream is back where it was";
    EXPECT_EQ(engine::LooksRandom::Source().NextU64(),
              engine::Rng(engine::Random::LooksSeed(5)).NextU64())
        << "the looks stream is back where it was";
}

} // namespace
