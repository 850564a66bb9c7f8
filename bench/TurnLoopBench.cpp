// What one whole turn costs: the player's end of turn, the three groups of the NPC turn over
// thirty enemies, the pause and the start of the next player turn, on the headless battle
// scene of the tests. The pause is passed by advancing the loop's own timer, so the figure is
// the work of the turn, not its waiting.

#include "battle/DungeonManager.h"
#include "support/CombatFixture.h"

#include <benchmark/benchmark.h>

namespace {

class BenchScene : public combat_test::CombatScene {
public:
    void TestBody() override {}
};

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
        const int before = dm.Truns();
        auto opened = dm.EndTurn(vm::DungeonManager::EndTurnAction::Skip);
        // A wait added during an update is first tested at the next one.
        dm.promiseTimer.Update(vm::DungeonManager::NpcTurnPauseSeconds);
        dm.promiseTimer.Update(vm::DungeonManager::NpcTurnPauseSeconds);
        if (!opened.IsResolved() || dm.Truns() != before + 1) {
            state.SkipWithError("the turn did not settle without frames");
            break;
        }
    }
}
BENCHMARK(BM_FullTurnThirtyEnemies);

} // namespace
