// The cost of drawing a level: the battle scene of the largest level the content makes, with the
// player on its start tile, drawn offscreen by SDL's software renderer, at the battle's zoom and
// zoomed out to the whole level. "Prepare" is the renderer's CPU work alone (culling, sorting,
// triangles); "Frame" adds an engine frame and the drawing itself, where the software renderer
// fills every pixel on the CPU (a GPU does that part in the game).
#include "LargestLevel.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/ui/Theme.h"
#include "foundation/Looks.h"
#include "platform/SdlPlatform.h"
#include "support/Harness.h"
#include "ui/BattleScene.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct LargestLevel {
    testing_support::RandomScope random{20240611};
    std::unique_ptr<platform::SdlPlatform> screen;
    std::unique_ptr<engine::Engine> engine;
    engine::ui::Theme theme;
    std::shared_ptr<const vm::DataManager> database = bench_support::PackagedDatabase();
    vm::DungeonData run = bench_support::LargestContentLevel().run;

    explicit LargestLevel(float orthographicSize) {
        engine::Resources::SetRoot(VM_ASSET_DIR);
        platform::WindowOptions window;
        window.offscreen = true;
        screen = std::make_unique<platform::SdlPlatform>(window);
        engine = std::make_unique<engine::Engine>();
        vm::Looks::LoadFromResources();
        theme = engine::ui::Theme::Load();
        run.playerData = std::make_shared<vm::CharacterDynamicData>();
        run.playerData->Job = vm::DataManager::Job::FIGHTER;
        run.playerData->ResetPlayerData(*database);
        run.playerData->InitPlayerData(*database);
        run.playerData->Index = run.mapData->startIndex;
        vm::BattleSceneOptions options;
        options.database = database.get();
        options.theme = &theme;
        vm::RegisterBattleTemplates(*engine, options);
        vm::BuildBattleScene(*engine, options, run, false);
        // The level is built as the scene starts.
        engine->Tick(1.0f / 60.0f);
        if (orthographicSize > 0) {
            engine::Camera::main()->orthographicSize = orthographicSize;
        }
        engine->Tick(1.0f / 60.0f);
        screen->DrawScene(*engine); // fills the text caches
    }
};

void Counters(benchmark::State& state, const platform::SdlPlatform& screen) {
    const auto& s = screen.SceneStats();
    state.counters["looks"] = static_cast<double>(s.looks);
    state.counters["inView"] = static_cast<double>(s.drawn);
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["labels"] = static_cast<double>(s.labels);
}

// Argument: the camera's orthographic size (0: the battle's own, 9).
void BM_PrepareLargestLevel(benchmark::State& state) {
    LargestLevel level(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        level.screen->PrepareScene(*level.engine);
    }
    Counters(state, *level.screen);
}

void BM_FrameLargestLevel(benchmark::State& state) {
    LargestLevel level(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        level.engine->Tick(1.0f / 60.0f);
        level.screen->DrawScene(*level.engine);
    }
    Counters(state, *level.screen);
}

// An engine frame alone over the largest level: the tiles' looks must cost it nothing.
void BM_TickLargestLevel(benchmark::State& state) {
    LargestLevel level(0);
    for (auto _ : state) {
        level.engine->Tick(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(level.engine->ObjectCount());
}

} // namespace

BENCHMARK(BM_TickLargestLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareLargestLevel)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLargestLevel)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);
