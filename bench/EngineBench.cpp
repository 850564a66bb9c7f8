/*
 * Times a whole engine frame over objects that carry three light components each. The objects are
 * created and ticked once before the timed loop, so the loop measures repeated updates and not the
 * start-up.
 */
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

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
