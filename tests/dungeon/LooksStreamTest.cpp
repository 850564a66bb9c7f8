#include "GridFixture.h"
#include "SampleRows.h"
#include "dungeon/DungeonGenerator.h"

#include <gtest/gtest.h>

namespace {

class LooksStream : public grid_test::GridScene {};

// A seeded run generates a level, dresses it (or not), then generates the next level. The
// dressing draws floor pieces, turns and decorations by the hundred; none of it may reach the
// rules, so both levels come out the same whether the first was dressed or not.
TEST_F(LooksStream, DressingALevelLeavesTheNextLevelAsTheSeedMadeIt) {
    struct Outcome {
        vm::Korvo::DungeonMapData first, second;
        std::uint64_t looksAfter = 0;
    };
    auto play = [&](bool dress) {
        testing_support::RandomScope seeded(404);
        Outcome outcome;
        outcome.first = vm::Korvo::DungeonGenerator(sample_rows::Boss3x2(), "a").BuildDungeon();
        if (dress) {
            vm::DungeonData run;
            run.MapType = "Crypt";
            run.mapData = outcome.first;
            map->Generate(run);
            clock().StepFrames(2);
        }
        outcome.second = vm::Korvo::DungeonGenerator(sample_rows::Small(), "b").BuildDungeon();
        outcome.looksAfter = engine::LooksRandom::Source().NextU64();
        return outcome;
    };
    const Outcome bare = play(false);
    const Outcome dressed = play(true);
    ASSERT_NE(dressed.looksAfter, bare.looksAfter) << "the dressing drew from the looks stream";
    EXPECT_EQ(dressed.first, bare.first);
    EXPECT_EQ(dressed.second, bare.second);
}

} // namespace
