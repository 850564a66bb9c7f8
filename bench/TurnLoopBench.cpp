// What one whole turn costs: the player's end of turn, the three groups of the NPC turn over
// thirty enemies, the pause and the start of the next player turn, on the headless battle
// scene of the tests. The pause is passed by advancing the loop's own timer, so the figure is
// the work of the turn, not its waiting.

#include "battle/DungeonManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridFixture.h"
#include "support/CombatFixture.h"

#include <benchmark/benchmark.h>

namespace {

class BenchScene : public combat_test::CombatScene {
public:
    void TestBody() override {}
};

// Ends the player's turn and passes the pause; false when the turn did not settle.
bool OneTurn(vm::DungeonManager& dm) {
    const int before = dm.Truns();
    auto opened = dm.EndTurn(vm::DungeonManager::EndTurnAction::Skip);
    // A wait added during an update is first tested at the next one.
    dm.promiseTimer.Update(vm::DungeonManager::NpcTurnPauseSeconds);
    dm.promiseTimer.Update(vm::DungeonManager::NpcTurnPauseSeconds);
    return opened.IsResolved() && dm.Truns() == before + 1;
}

void BM_FullTurnThirtyEnemies(benchmark::State& state) {
    BenchScene scene;
    scene.Build({"..........", "..........", "..........", "..........", "..........", "..........",
                 "..........", ".........."});
    auto& dm = scene.manager->gameObject().AddComponent<vm::DungeonManager>();
    engine::GameObject& player = scene.PutPlayer(0, 0);
    dm.SetPlayer(&player);
    dm.SetPlayerTurn(true);
    for (int i = 0; i < 30; ++i) {
        dm.AddEnemy(&scene.PutEnemy(2 + i % 8, 1 + i / 8, 10100));
    }
    for (auto _ : state) {
        if (!OneTurn(dm)) {
            state.SkipWithError("the turn did not settle without frames");
            break;
        }
    }
}
BENCHMARK(BM_FullTurnThirtyEnemies);

// The same turn on a level built from its saved run with its dressing in: thirty enemies, four
// boss-room doors, eight wall torches, and a war fog and a trap zone in each of four rooms.
void BM_FullTurnThirtyEnemiesDressedLevel(benchmark::State& state) {
    BenchScene scene;
    std::vector<std::string> rows(16, std::string(16, '.'));
    vm::DungeonData run = grid_test::RunFromAscii(rows);
    vm::Korvo::DungeonMapData& level = *run.mapData;
    level.numberOfRoomX = level.numberOfRoomY = 2;
    level.roomWidth = level.roomHeight = 8;
    level.roomOpen =
        vm::Array2D<vm::Korvo::RoomOpenDirection>(2, 2, vm::Korvo::RoomOpenDirection::TRDL);
    for (int i = 0; i < 30; ++i) {
        auto record = std::make_shared<vm::CharacterDynamicData>(
            10100, 0, vm::EnemyWeight::EnemyDataType::Direct, vm::GridIndex(2 + i % 10, 4 + i / 10),
            std::vector<vm::CharacterDynamicData::ItemRef>{});
        run.enemyData.push_back(record);
    }
    for (int i = 0; i < 4; ++i) {
        level.bossLock.push_back({15, 12 + i});
        const int x = 4 + 8 * (i % 2);
        const int y = 4 + 8 * (i / 2);
        vm::Korvo::FogConfig fog;
        fog.index = {x, y};
        fog.width = fog.height = 6;
        level.fogIndex.push_back(fog);
        vm::Korvo::TrapConfig trap;
        trap.index = {x, y};
        trap.width = trap.height = 6;
        trap.triggerRate = 20;
        trap.trapObjectId = 10100;
        level.trapIndex.push_back(trap);
    }
    for (int i = 0; i < 8; ++i) {
        level.wallLight.push_back({{static_cast<float>(i * 2), 15}, {0, 0.5f, 0.4f}, 180});
    }
    auto player = std::make_shared<vm::CharacterDynamicData>();
    player->Job = vm::DataManager::Job::FIGHTER;
    player->Index = {0, 0};
    run.playerData = player;

    auto& dm = scene.manager->gameObject().AddComponent<vm::DungeonManager>();
    dm.database = &scene.db;
    dm.mapController = scene.map;
    dm.GenerateLevel(run, false);
    scene.clock().Step();
    for (auto _ : state) {
        if (!OneTurn(dm)) {
            state.SkipWithError("the turn did not settle without frames");
            break;
        }
    }
    state.counters["members"] = static_cast<double>(dm.enemies.size() + dm.mapObjects.size());
}
BENCHMARK(BM_FullTurnThirtyEnemiesDressedLevel);

} // namespace
