// What planning costs: Think of thirty enemies on a generated floor 30, once spread over the
// floor's free tiles and once crowded around the player (every one of them alert, most in
// sight). The goal is 50 µs for the thirty together.

#include "LargestLevel.h"
#include "actors/EnemyAI.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/PathNode.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"
#include "support/AIFixture.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {

class BenchScene : public ai_test::AIScene {
public:
    // The fixture's test body is left empty so that the scene can be created as a plain local
    // object, with no test runner.
    void TestBody() override {}
};

void ThinkOfThirty(benchmark::State& state, bool crowded) {
    BenchScene scene;
    // Seeded before the level is prepared and the tiles are shuffled, so that draws from this
    // source repeat from run to run.
    engine::Random::Seed(30);
    vm::DungeonData run;
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Job = vm::DataManager::Job::FIGHTER;
    // Levels count from zero here, so 29 is floor 30.
    vm::PrepareLevel(run, *bench_support::PackagedDatabase(), 29, 2);
    scene.map->Generate(run);
    const vm::GridIndex start = run.playerData->Index;
    scene.PutPlayer(start.x, start.y);

    std::vector<vm::GridIndex> free;
    for (int x = 0; x < scene.map->width(); ++x) {
        for (int y = 0; y < scene.map->height(); ++y) {
            if (scene.Node(x, y).IsAvailableSpace()) {
                free.push_back({x, y});
            }
        }
    }
    // The shuffle comes first in both cases. The crowded case then sorts stably, so tiles at equal
    // distance keep their shuffled order.
    vm::ListExtensions::Shuffle(free);
    if (crowded) {
        auto near = [start](vm::GridIndex a) {
            // Distance in eight-way steps, walls ignored: from a start of (5, 5), tile (7, 6) is
            // max(2, 1) = 2 away and sorts behind (4, 4), which is 1 away.
            return std::max(std::abs(a.x - start.x), std::abs(a.y - start.y));
        };
        std::stable_sort(free.begin(), free.end(),
                         [&](vm::GridIndex a, vm::GridIndex b) { return near(a) < near(b); });
    }
    const std::vector<std::string> classes = {"FighterAI", "ArcherAI", "MageAI",
                                              "TankAI",    "SpiderAI", "BossAI"};
    std::vector<vm::EnemyAI*> ais;
    // Classes are dealt in turn, so thirty enemies make five of each of the six classes.
    for (std::size_t i = 0; i < 30 && i < free.size(); ++i) {
        engine::GameObject& enemy =
            scene.PutEnemy(free[i].x, free[i].y, ai_test::RowOf(classes[i % classes.size()]));
        ais.push_back(&ai_test::AIScene::AI(enemy));
    }
    if (ais.size() < 30) {
        state.SkipWithError("the floor has no room for thirty enemies");
        return;
    }
    // The loop only plans: no planned action is carried out here between one round of Think and
    // the next.
    for (auto _ : state) {
        for (vm::EnemyAI* ai : ais) {
            ai->Think();
        }
        benchmark::DoNotOptimize(ais.front()->plannedAction);
    }
}

void BM_ThinkThirtyEnemiesFloor30Spread(benchmark::State& state) {
    ThinkOfThirty(state, false);
}
BENCHMARK(BM_ThinkThirtyEnemiesFloor30Spread)->Unit(benchmark::kMicrosecond);

void BM_ThinkThirtyEnemiesFloor30Crowded(benchmark::State& state) {
    ThinkOfThirty(state, true);
}
BENCHMARK(BM_ThinkThirtyEnemiesFloor30Crowded)->Unit(benchmark::kMicrosecond);

} // namespace
