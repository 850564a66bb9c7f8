// The physics step over the largest level the content makes while a fight is on: 50 spell
// projectiles in flight across the level at chest height, through a crowd of characters whose
// trigger volumes they touch, over the floor slabs and past the walls. Goal: under 0.5 ms.
#include "LargestLevel.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "effects/ProjectileShoot.h"
#include "effects/ProjectileTemplates.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "foundation/Looks.h"
#include "support/Harness.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int Projectiles = 50;
constexpr int Characters = 30;

// A shot that leaves the level comes back in at the other side, so fifty stay in flight.
struct Wrap : engine::Component {
    float minX = 0, maxX = 0;
    void FixedUpdate() override {
        auto p = transform().position();
        if (p.x > maxX) {
            p.x = minX;
            transform().SetPosition(p);
        }
    }
};

struct Fight {
    testing_support::LogCapture quiet;
    testing_support::RandomScope random{7};
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(*engine);
    vm::RoguelikeMapController* map = nullptr;

    Fight() {
        world.autoSimulation = false;
        bench_support::PackagedDatabase();
        vm::Looks::LoadFromResources();
        vm::RegisterMapTemplates(engine->templates());
        vm::RegisterProjectileTemplates(engine->templates());
        vm::Looks::RegisterTemplates(engine->templates());
        map = &engine->CreateObject(vm::RoguelikeMapController::ObjectName)
                   .AddComponent<vm::RoguelikeMapController>();
        map->Generate(bench_support::LargestContentLevel().run);
        const float minX = map->FindIndexPosition({0, 0}).x - 1;
        const float maxX = map->FindIndexPosition({map->width() - 1, 0}).x + 1;
        engine::Rng rng(11);
        for (int i = 0; i < Characters; ++i) {
            // Standing where the level has a floor: what a character's template gives it.
            const vm::GridIndex at(rng.Range(0, map->width()), rng.Range(0, map->height()));
            auto& body = engine->CreateObject("Character");
            body.transform().SetPosition(map->FindIndexPosition(at));
            auto& reach = body.AddComponent<engine::CapsuleCollider>();
            reach.isTrigger = true;
            reach.radius = 0.3f;
            reach.height = 1.6f;
            reach.center = {0, 0.8f, 0};
        }
        for (int i = 0; i < Projectiles; ++i) {
            auto& shot = engine->templates().Instantiate(vm::ProjectilePaths::FireBall);
            const vm::GridIndex row(rng.Range(0, map->width()), rng.Range(0, map->height()));
            auto start = map->FindIndexPosition(row);
            start.y = 1;
            shot.transform().SetPosition(start);
            shot.transform().SetRotation(engine::Quaternion::LookRotation({1, 0, 0}));
            shot.GetComponent<vm::ProjectileShoot>()->lifetime = 1e9f;
            auto& wrap = shot.AddComponent<Wrap>();
            wrap.minX = minX;
            wrap.maxX = maxX;
        }
        engine->Tick(0.02f); // Start
        for (int i = 0; i < 50; ++i) {
            world.Simulate(0.02f);
        }
    }
};

void BM_PhysicsStepFiftyProjectilesLargestLevel(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) {
        fight.world.Simulate(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(fight.world.ColliderCount());
    state.counters["bodies"] = static_cast<double>(fight.world.BodyCount());
    state.counters["tiles"] = fight.map->width() * fight.map->height();
}

} // namespace

BENCHMARK(BM_PhysicsStepFiftyProjectilesLargestLevel)->Unit(benchmark::kMicrosecond);
