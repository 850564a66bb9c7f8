#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Random.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int GridWidth = 50;
constexpr int GridDepth = 40; // 2,000 floor tiles

// Arrows that leave the floor come back in at the other side, so that the scene stays busy.
struct Wrap : engine::Component {
    void FixedUpdate() override {
        auto p = transform().position();
        if (p.x > GridWidth) {
            p.x -= GridWidth;
            transform().SetPosition(p);
        }
    }
};

// A level's floor of static tiles with 200 bodies on it: 150 pieces that fell and lie on the
// tiles or slide, 50 arrows in flight through a row of standing characters.
struct Scene {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine);

    Scene() {
        world.autoSimulation = false;
        engine::Rng rng(7);
        const int ground = engine::Layers::Define("Ground");
        for (int x = 0; x < GridWidth; ++x) {
            for (int z = 0; z < GridDepth; ++z) {
                auto& tile = engine.CreateObject("tile");
                tile.layer = ground;
                tile.transform().SetPosition({float(x), -0.05f, float(z)});
                tile.AddComponent<engine::BoxCollider>().size = {1, 0.1f, 1};
            }
        }
        for (int i = 0; i < 150; ++i) {
            auto& piece = engine.CreateObject("piece");
            piece.transform().SetPosition({rng.Range(1.0f, GridWidth - 1.0f), rng.Range(0.2f, 3.0f),
                                           rng.Range(1.0f, GridDepth - 1.0f)});
            piece.AddComponent<engine::BoxCollider>().size = {0.3f, 0.3f, 0.3f};
            auto& body = piece.AddComponent<engine::Rigidbody>();
            body.velocity = {rng.Range(-2.0f, 2.0f), 0, rng.Range(-2.0f, 2.0f)};
        }
        for (int i = 0; i < 50; ++i) {
            auto& arrow = engine.CreateObject("arrow");
            arrow.transform().SetPosition(
                {rng.Range(0.0f, float(GridWidth)), 1, float(i % GridDepth) + 0.5f});
            auto& capsule = arrow.AddComponent<engine::CapsuleCollider>();
            capsule.isTrigger = true;
            capsule.radius = 0.05f;
            capsule.height = 0.1f;
            auto& body = arrow.AddComponent<engine::Rigidbody>();
            body.useGravity = false;
            body.velocity = {15, 0, 0};
            arrow.AddComponent<Wrap>();
        }
        engine.Tick(0.02f); // Start
        for (int i = 0; i < 100; ++i) {
            world.Simulate(0.02f);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.world.Simulate(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(scene.world.ColliderCount());
    state.counters["bodies"] = static_cast<double>(scene.world.BodyCount());
}

// A tap or a line of sight: one ray over the whole level.
void BM_Raycast(benchmark::State& state) {
    Scene scene;
    const auto mask = engine::Layers::GetMask({"Ground"});
    float x = 0;
    for (auto _ : state) {
        x = x > GridWidth ? 0 : x + 0.37f;
        auto hit = scene.world.Raycast({{x, 10, -5}, engine::Vector3{0, -1, 0.6f}.normalized()},
                                       engine::Physics::Infinity, mask);
        benchmark::DoNotOptimize(hit);
    }
}

} // namespace

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);
