// What a turn of real play costs: a floor of the packaged content prepared as a new run enters it
// (the level build, its enemies with their own AI, its traps, fogs and dressing), a seasoned
// fighter, and the player's input through the headless driver, which plays the game's frames at
// 60 a second until the turn has settled, as the scripted player and the game do. The hero
// walks to the nearest living enemy and strikes it; a stretch of play ends when nothing is left
// in reach or the hero falls, and the floor is then prepared again from the same seed (untimed).
//
// `PlayAction` is the turn: under callgrind, `--toggle-collect='*PlayAction*'` counts only it.

#include "LargestLevel.h"
#include "data/DataManager.h"
#include "data/GameManager.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GridPathFinder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Theme.h"
#include "foundation/Global.h"
#include "foundation/Looks.h"
#include "ui/HeadlessDriver.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Driver = vm::HeadlessDriver;

constexpr std::uint64_t Seed = 21;
// Turns after which a stretch starts over on a fresh copy of the floor.
constexpr int StretchTurns = 60;

// The profile the runs start from: a fresh one in memory, the packaged database.
void StartProfile() {
    static const bool started = [] {
        engine::Debug::SetEnabled(false);
        auto database = bench_support::PackagedDatabase();
        engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
        engine::Random::Seed(Seed);
        vm::GameManager& game = vm::GameManager::ResetInstance();
        game.dataManager = std::const_pointer_cast<vm::DataManager>(database);
        game.Config();
        game.LoadGame();
        return true;
    }();
    (void)started;
}

// One stretch of play: a new run on the floor, its battle scene built and its first turn
// settled.
class Stretch {
public:
    Stretch(int floor, int heroLevel) {
        vm::GameManager& game = vm::GameManager::Instance();
        engine::Random::Seed(Seed);
        game.NewDungeon(vm::DataManager::Job::FIGHTER, floor);
        game.dungeonData->playerData->Exp = game.dataManager->GetExpForLevel(heroLevel);
        vm::SetNextBattleEntry(true);
        game.PrepareLevel(floor);
        engine_ = std::make_unique<engine::Engine>();
        vm::Looks::LoadFromResources();
        engine::Animator::LoadClipTable("clips");
        // The scenes a battle hands over to; a stretch ends before it gets there.
        for (auto [name, index] : {std::pair{"StartScene", vm::Global::Scene::StartScene},
                                   {"CharacterScene", vm::Global::Scene::CharacterScene},
                                   {"LoadingScene", vm::Global::Scene::LoadingScene}}) {
            engine_->scenes().Register(name, static_cast<int>(index), [](engine::Engine&) {});
        }
        vm::BattleSceneOptions scene;
        scene.database = game.dataManager.get();
        scene.purchases = &game;
        scene.theme = &theme_;
        driver_ = std::make_unique<Driver>(*engine_, scene);
        loaded_ = driver_->Load(game.dungeonData, true).settled;
    }
    ~Stretch() {
        driver_.reset();
        engine_.reset();
        vm::GameManager::Instance().dungeonData.reset();
    }
    Stretch(const Stretch&) = delete;
    Stretch& operator=(const Stretch&) = delete;

    // The player's next action: a blow at the nearest living enemy beside the hero, else a step
    // toward the nearest one a path reaches (a turn waited when the way is taken); none when
    // the stretch is over.
    std::optional<Driver::Action> NextAction() const {
        if (!loaded_ || turns_ >= StretchTurns) {
            return std::nullopt;
        }
        const Driver::State state = driver_->Read();
        if (state.dead || state.atExit || !state.ready) {
            return std::nullopt;
        }
        if (refused_) {
            return Driver::Action::Skip();
        }
        std::vector<Driver::Character> living;
        for (const auto& e : state.enemies) {
            if (!e.dead && e.hp > 0) {
                living.push_back(e);
            }
        }
        std::stable_sort(living.begin(), living.end(), [&](const auto& a, const auto& b) {
            return Driver::Distance(state.player, a.tile) < Driver::Distance(state.player, b.tile);
        });
        vm::RoguelikeMapController* grid = driver_->manager().mapController.Get();
        for (const auto& enemy : living) {
            if (Driver::Distance(state.player, enemy.tile) <= 1) {
                return Driver::Action::Attack(enemy.tile);
            }
            const vm::GridIndex next =
                grid != nullptr
                    ? grid->FindPath(state.player, enemy.tile, engine::DiagonalMode::Diagonal)
                    : state.player;
            if (next != state.player && next.x >= 0) {
                return Driver::Action::Step(Driver::DirectionToward(state.player, next));
            }
        }
        return std::nullopt;
    }

    Driver& driver() { return *driver_; }
    void Played(const Driver::Result& result) {
        turns_ += result.turnEnded ? 1 : 0;
        refused_ = !result.turnEnded;
        frames_ += std::lround(result.seconds * 60.0f);
        stalled_ = stalled_ || result.stalled;
    }
    int turns() const { return turns_; }
    long long frames() const { return frames_; }
    bool stalled() const { return stalled_; }

private:
    // Before the driver, which builds the scene's interface with it.
    engine::ui::Theme theme_ = engine::ui::Theme::Load();
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Driver> driver_;
    bool loaded_ = false;
    int turns_ = 0;
    long long frames_ = 0;
    bool stalled_ = false;
    bool refused_ = false;
};

// The measured turn: the action given and every frame until the input is the player's again.
[[gnu::noinline]] Driver::Result PlayAction(Driver& driver, const Driver::Action& action) {
    return driver.Do(action);
}

void PlayFloor(benchmark::State& state, int floor, int heroLevel) {
    StartProfile();
    auto stretch = std::make_unique<Stretch>(floor, heroLevel);
    long long turns = 0, frames = 0;
    int stretches = 1;
    for (auto _ : state) {
        std::optional<Driver::Action> action = stretch->NextAction();
        if (!action) {
            state.PauseTiming();
            turns += stretch->turns();
            frames += stretch->frames();
            stretch.reset();
            stretch = std::make_unique<Stretch>(floor, heroLevel);
            ++stretches;
            action = stretch->NextAction();
            state.ResumeTiming();
            if (!action) {
                state.SkipWithError("the floor offers the hero nothing to do");
                break;
            }
        }
        stretch->Played(PlayAction(stretch->driver(), *action));
        if (stretch->stalled()) {
            state.SkipWithError("a turn did not settle");
            break;
        }
    }
    turns += stretch->turns();
    frames += stretch->frames();
    state.counters["turns"] = benchmark::Counter(static_cast<double>(turns));
    state.counters["turns_per_s"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
    state.counters["frames_per_turn"] =
        turns > 0 ? static_cast<double>(frames) / static_cast<double>(turns) : 0.0;
    state.counters["stretches"] = stretches;
}

void BM_PlayedTurnFloor1(benchmark::State& state) {
    PlayFloor(state, 0, 10);
}
void BM_PlayedTurnFloor21(benchmark::State& state) {
    PlayFloor(state, 20, 25);
}
void BM_PlayedTurnFloor51(benchmark::State& state) {
    PlayFloor(state, 50, 45);
}

} // namespace

// A fixed number of actions, so that every run (and every count under callgrind) plays the same
// turns of the same floors.
constexpr int Actions = 150;
BENCHMARK(BM_PlayedTurnFloor1)->Iterations(Actions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayedTurnFloor21)->Iterations(Actions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayedTurnFloor51)->Iterations(Actions)->Unit(benchmark::kMicrosecond);
