// The cost of the battle HUD over the largest level the content makes: one engine frame with
// the HUD attached and its interface laid out and turned into draw commands ("Ui"), and the
// same frame drawn offscreen by SDL's software renderer ("Frame").
#include "LargestLevel.h"
#include "battle/BattleUIController.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapTemplates.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "foundation/Looks.h"
#include "platform/SdlPlatform.h"
#include "support/Harness.h"
#include "ui/BattleScene.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct HudOverLargestLevel {
    testing_support::RandomScope random{20240611};
    std::unique_ptr<platform::SdlPlatform> screen;
    std::unique_ptr<engine::Engine> engine;
    engine::ui::Theme theme;
    vm::BattleUIController* hud = nullptr;
    std::shared_ptr<const vm::DataManager> database = bench_support::PackagedDatabase();
    vm::DungeonData run = bench_support::LargestContentLevel().run;

    HudOverLargestLevel() {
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
        // The scene attaches its HUD; the level is built as the scene starts.
        vm::BuildBattleScene(*engine, options, run, false);
        engine->Tick(1.0f / 60.0f);
        hud = engine::Find(vm::BattleUIController::ObjectName)
                  ->GetComponent<vm::BattleUIController>();
        for (int i = 0; i < 3; ++i) {
            hud->ShowHints("Inventory is full");
        }
        hud->ShowBossName("The Warden of the Crypt");
        engine->Tick(1.0f / 60.0f);
        screen->DrawScene(*engine); // fills the text caches
    }
};

void BM_HudUiLargestLevel(benchmark::State& state) {
    HudOverLargestLevel level;
    engine::ui::DrawList list;
    for (auto _ : state) {
        level.engine->Tick(1.0f / 60.0f);
        list.commands.clear();
        engine::ui::UiSystem::Of(*level.engine).BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void BM_HudFrameLargestLevel(benchmark::State& state) {
    HudOverLargestLevel level;
    for (auto _ : state) {
        level.engine->Tick(1.0f / 60.0f);
        level.screen->DrawScene(*level.engine);
    }
}

} // namespace

BENCHMARK(BM_HudUiLargestLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrameLargestLevel)->Unit(benchmark::kMicrosecond);
