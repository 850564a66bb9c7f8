#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Look.h"
#include "engine/Physics.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Three light components, each touching its transform as game components typically do.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override {
        angle += engine::Time::deltaTime() * 90.0f;
        transform().SetLocalRotation(engine::Quaternion::Euler(0, angle, 0));
    }
};
struct Bobber : engine::Component {
    float phase = 0;
    void Update() override {
        phase += engine::Time::deltaTime();
        auto p = transform().localPosition();
        // Only y is replaced, so x and z keep the values just read.
        p.y = 0.05f * phase;
        transform().SetLocalPosition(p);
    }
};
struct Counter : engine::Component {
    int frames = 0;
    void Update() override { ++frames; }
};

void BM_Frame(benchmark::State& state) {
    engine::Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& obj = engine.CreateObject("obj" + std::to_string(i));
        obj.AddComponent<Spinner>();
        obj.AddComponent<Bobber>();
        obj.AddComponent<Counter>();
    }
    engine.Tick(1.0f / 60.0f); // Start
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n * 3);
    // Updates per second, inverted to seconds per update: with 1,000 objects a 30 µs frame covers
    // 3,000 updates and gives 10 ns.
    state.counters["ns_per_component_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Destroying a level's map: a root with a tile under it for every cell, each tile static with
// its look and its collider, as the level build makes them. The goal is 1 ms for 16k tiles.
// The tiles are measured by the physics (a ray over them) before they go, as in play.
namespace {

void BM_DestroyTileMap(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    engine::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject& map = engine.CreateObject("RoguelikeMap");
        for (int x = 0; x < side; ++x) {
            for (int z = 0; z < side; ++z) {
                engine::GameObject& tile = engine.CreateObject(
                    std::to_string(x) + "," + std::to_string(z), &map.transform());
                tile.isStatic = true;
                tile.transform().SetLocalPosition(
                    {static_cast<float>(x), 0, static_cast<float>(z)});
                tile.AddComponent<engine::Look>();
                tile.AddComponent<engine::BoxCollider>();
            }
        }
        benchmark::DoNotOptimize(engine::Physics::Raycast({1, 5, 1}, {0, -1, 0}));
        engine.Tick(1.0f / 60.0f);
        engine.Destroy(map);
        state.ResumeTiming();
        engine.Tick(1.0f / 60.0f); // the end of the frame takes the map
    }
    state.counters["tiles"] = side * side;
}

} // namespace

BENCHMARK(BM_DestroyTileMap)->Arg(128)->Unit(benchmark::kMillisecond);
