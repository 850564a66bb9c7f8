// What one melee blow costs from the use to its effects: the use of a skill that stacks a
// status on what it hits, the hit, the rolls and the damage record, the damage intake and the
// status applied, on the headless battle scene of the tests.

#include "support/CombatFixture.h"

#include <benchmark/benchmark.h>

namespace {

class BenchScene : public combat_test::CombatScene {
public:
    // Long enough for the wait that ends a use.
    static constexpr float UseEnd = vm::BasicSkill::UseEndSeconds + 0.1f;
    void TestBody() override {}
};

void BM_MeleeBlowEndToEnd(benchmark::State& state) {
    BenchScene scene;
    scene.Build({"....", "...."});
    engine::GameObject& user = scene.PutEnemy(1, 0, 10100);
    engine::GameObject& target = scene.PutEnemy(2, 0, 10100);
    auto& ability = BenchScene::Part<vm::RoguelikeAbilityController>(user);
    ability.LearnSkill(0, scene.db.FindSkillConfigData(20101));
    std::shared_ptr<vm::ISkill> strike = ability.GetSkill(20101);
    auto& basic = dynamic_cast<vm::BasicSkill&>(*strike);
    auto& targetAbility = BenchScene::Part<vm::RoguelikeAbilityController>(target);
    vm::PathNode& tile = scene.Node(2, 0);
    for (auto _ : state) {
        strike->Use(user, &tile, true);
        benchmark::DoNotOptimize(targetAbility.HP());
        // The end-of-use wait, the HP and the cool-down go back for the next blow (a few
        // stores, timed with it rather than paying for a pause of the timer).
        basic.promiseTimer().Update(BenchScene::UseEnd);
        targetAbility.SetHP(targetAbility.MaxHP());
        strike->data()->dynamicData->Cooldown = 0;
    }
}
BENCHMARK(BM_MeleeBlowEndToEnd);

} // namespace
