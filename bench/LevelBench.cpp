// What preparing a level costs end to end: the generation from its packaged level row, the
// records of everything standing in it with their loot, and the save of the run, either in
// memory (the cost of the record's text) or in the SQLite store (one transaction to disk).
// Then the battle scene's build of the largest level the content makes from its saved run.

#include "LargestLevel.h"
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/PackagedDatabase.h"
#include "engine/Log.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "support/Harness.h"
#include "support/LevelScene.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

enum class Store { None, Memory, Sqlite };

void PrepareLevels(benchmark::State& state, int level, Store kind) {
    const auto& database = testing_support::PackagedDatabase();
    const bool logging = engine::Debug::IsEnabled();
    engine::Debug::SetEnabled(false);
    testing_support::RandomScope random(2024);
    testing_support::TempFolder folder;
    std::unique_ptr<engine::ISaveStore> store;
    if (kind == Store::Memory) {
        store = std::make_unique<engine::MemorySaveStore>();
    } else if (kind == Store::Sqlite) {
        store = std::make_unique<platform::SqliteSaveStore>(folder / "saves.db");
    }

    vm::DungeonData run;
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Job = vm::DataManager::Job::FIGHTER;
    run.playerData->ResetPlayerData(database);
    run.playerData->InitPlayerData(database);
    std::size_t records = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        vm::PrepareLevel(run, database, level, 2);
        records += run.enemyData.size() + run.objectData.size() + run.treasureData.size();
        if (store) {
            auto entry = vm::RunRecordEntry(&run);
            bytes += entry.second.size();
            store->SaveAll({std::move(entry)});
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["records_per_level"] = static_cast<double>(records) / iterations;
    if (store) {
        state.counters["saved_bytes"] = static_cast<double>(bytes) / iterations;
    }
    engine::Debug::SetEnabled(logging);
}

// The first floor of the descent, and its first boss floor.
constexpr int SmallFloor = 0;
constexpr int BossFloor = 9;

void BM_PrepareSmallFloor(benchmark::State& state) {
    PrepareLevels(state, SmallFloor, Store::None);
}
void BM_PrepareSmallFloorSavedInMemory(benchmark::State& state) {
    PrepareLevels(state, SmallFloor, Store::Memory);
}
void BM_PrepareSmallFloorSavedToDisk(benchmark::State& state) {
    PrepareLevels(state, SmallFloor, Store::Sqlite);
}
void BM_PrepareBossFloor(benchmark::State& state) {
    PrepareLevels(state, BossFloor, Store::None);
}
void BM_PrepareBossFloorSavedInMemory(benchmark::State& state) {
    PrepareLevels(state, BossFloor, Store::Memory);
}
void BM_PrepareBossFloorSavedToDisk(benchmark::State& state) {
    PrepareLevels(state, BossFloor, Store::Sqlite);
}

// The whole build of a level as the battle scene makes it from its saved run (the grid, every
// character, map object and piece of dressing, the player and the mini-map's cells), on the
// level row and seed of the largest level the content makes. The previous build's objects are
// destroyed outside the timing.
void BM_BuildLargestLevel(benchmark::State& state) {
    const auto& largest = bench_support::LargestContentLevel();
    auto database = bench_support::PackagedDatabase();
    level_test::PackagedLevelScene scene(*database, largest.seed);
    vm::DungeonData run = scene.PreparedRun(largest.run.dungeonLevel, largest.seed);
    {
        // Seeded as the search for the largest level seeds its generator: the same map.
        testing_support::RandomScope random(largest.seed);
        vm::PrepareLevel(run, *database, largest.run.dungeonLevel, 2);
    }
    vm::DungeonManager& dm = *scene.dm;
    dm.PreLoadResources();
    for (auto _ : state) {
        dm.ConfigMiniMap(run);
        dm.GenerateLevel(run, false);
        state.PauseTiming();
        scene.clock().Step();
        state.ResumeTiming();
    }
    const auto& level = *run.mapData;
    state.counters["tiles"] = static_cast<double>(level.width * level.height);
    state.counters["members"] = static_cast<double>(dm.enemies.size() + dm.mapObjects.size());
}

} // namespace

BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareSmallFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareSmallFloorSavedInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareSmallFloorSavedToDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareBossFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareBossFloorSavedInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareBossFloorSavedToDisk)->Unit(benchmark::kMicrosecond);
