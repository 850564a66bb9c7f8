#include "dungeon/DungeonGenerator.h"
#include "dungeon/SampleRows.h"
#include "engine/Log.h"
#include "support/Harness.h"

#include <benchmark/benchmark.h>

namespace {

// One level per iteration, each from the next draws of one seeded source.
void GenerateLevels(benchmark::State& state, const vm::Korvo::DungeonConfigData& row) {
    const bool logging = engine::Debug::IsEnabled();
    engine::Debug::SetEnabled(false);
    testing_support::RandomScope random(2024);
    std::size_t tiles = 0;
    for (auto _ : state) {
        vm::Korvo::DungeonGenerator generator(row);
        auto level = generator.BuildDungeon();
        tiles += static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
        benchmark::DoNotOptimize(level);
    }
    state.counters["tiles_per_level"] =
        benchmark::Counter(static_cast<double>(tiles) / static_cast<double>(state.iterations()));
    engine::Debug::SetEnabled(logging);
}

void BM_GenerateSmallLevel(benchmark::State& state) {
    GenerateLevels(state, sample_rows::Small());
}
// Twelve-tile rooms, wide corridors, a path of 7 with branches of 4.
void BM_GenerateMediumLevel(benchmark::State& state) {
    GenerateLevels(state, sample_rows::WideCorridor());
}
// Three bosses in a boss room of 3 x 2 cells.
void BM_GenerateBossLevel(benchmark::State& state) {
    GenerateLevels(state, sample_rows::Boss3x2());
}

} // namespace

BENCHMARK(BM_GenerateSmallLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateMediumLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateBossLevel)->Unit(benchmark::kMicrosecond);
