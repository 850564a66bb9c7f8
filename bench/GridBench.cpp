// The level grid over the largest level the content makes: building its tiles and nodes from
// the saved level, and one path search across it, the step an enemy's AI asks for every turn.
// Arg 0 searches from the start to the exit; arg 1 between the two floor tiles farthest apart
// by walking (a search that has to cover the whole level).
#include "LargestLevel.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "foundation/Looks.h"
#include "support/Harness.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Grid {
    testing_support::LogCapture quiet;
    testing_support::RandomScope random{7};
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    vm::RoguelikeMapController* map = nullptr;

    Grid() {
        bench_support::PackagedDatabase();
        vm::Looks::LoadFromResources();
        vm::RegisterMapTemplates(engine->templates());
        vm::Looks::RegisterTemplates(engine->templates());
        map = &engine->CreateObject(vm::RoguelikeMapController::ObjectName)
                   .AddComponent<vm::RoguelikeMapController>();
    }
};

// The floor tile farthest from `from` by steps in eight directions.
vm::GridIndex Farthest(const vm::RoguelikeMapController& map, vm::GridIndex from) {
    std::vector<int> distance(static_cast<std::size_t>(map.width() * map.height()), -1);
    auto at = [&](vm::GridIndex i) -> int& {
        return distance[static_cast<std::size_t>(i.x + i.y * map.width())];
    };
    std::deque<vm::GridIndex> open{from};
    at(from) = 0;
    vm::GridIndex last = from;
    while (!open.empty()) {
        vm::GridIndex cell = open.front();
        open.pop_front();
        last = cell;
        for (vm::PathNode* next : map.PathNodeIndex(cell)->WalkableNearbyNodesFrom()) {
            if (at(next->Index()) < 0) {
                at(next->Index()) = at(cell) + 1;
                open.push_back(next->Index());
            }
        }
    }
    return last;
}

void Counters(benchmark::State& state, const vm::RoguelikeMapController& map) {
    state.counters["tiles"] = static_cast<double>(map.width() * map.height());
    state.counters["width"] = map.width();
    state.counters["height"] = map.height();
}

void BM_BuildLargestGrid(benchmark::State& state) {
    const auto& largest = bench_support::LargestContentLevel();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<Grid>();
        state.ResumeTiming();
        grid->map->Generate(largest.run);
        state.PauseTiming();
        Counters(state, *grid->map);
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_FindPathLargestLevel(benchmark::State& state) {
    const auto& largest = bench_support::LargestContentLevel();
    Grid grid;
    grid.map->Generate(largest.run);
    vm::GridIndex from = grid.map->startNode()->Index();
    vm::GridIndex to = grid.map->endNode()->Index();
    if (state.range(0) == 1) {
        from = Farthest(*grid.map, from);
        to = Farthest(*grid.map, from);
    }
    auto& finder = grid.map->pathGrid();
    std::size_t length = 0;
    for (auto _ : state) {
        auto path = finder.FindPath({from.x, from.y}, {to.x, to.y}, engine::DiagonalMode::Diagonal);
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    Counters(state, *grid.map);
    state.counters["pathNodes"] = static_cast<double>(length);
    state.counters["expanded"] = finder.LastExpanded();
    state.counters["row"] = largest.rowId;
    state.counters["seed"] = static_cast<double>(largest.seed);
}

} // namespace

BENCHMARK(BM_BuildLargestGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathLargestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
