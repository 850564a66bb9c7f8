// Plays the battle without a window on a save file: resumes the run it holds (or starts a new
// one as the game does), gives the player a list of actions, and prints what stands where
// afterwards, so that tests can check a run across processes and scripts can play a level.

#include "../support/ToolSupport.h"
#include "data/GameManager.h"
#include "dungeon/LevelBounds.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Theme.h"
#include "foundation/Looks.h"
#include "platform/SqliteSaveStore.h"
#include "ui/HeadlessDriver.h"

#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage =
    "usage: battleplay --store FILE [--level L] [--job JOB] [--seed S] [--do ACTIONS]\n"
    "                  [--idle SECONDS] [--save] [--log]\n"
    "  Resumes the run in progress that the save store FILE holds, or starts a new run when it\n"
    "  holds none or when --level or --job is given (which replaces the run in progress).\n"
    "  --level L      the new run's dungeon level, from 0 (default 0)\n"
    "  --job JOB      the new run's job: FIGHTER, MAGE or ARCHER (default: the saved player's)\n"
    "  --seed S       seed of the random source (default 0)\n"
    "  --do ACTIONS   actions separated by ';': step DIRECTION, attack x,y, skill SLOT x,y,\n"
    "                 skip, wait, die, revive (DIRECTION: UP, UP_LEFT, UP_RIGHT, LEFT,\n"
    "                 RIGHT, DOWN, DOWN_LEFT, DOWN_RIGHT; SLOT: 1 to 5)\n"
    "  --idle SECONDS game time to let pass after the actions, with no input\n"
    "  --save         save the run afterwards, as the game saves it\n"
    "  --log          the game's log on stderr\n"
    "Prints one line of JSON: how each action went and the state at the end. Exits with 1 when\n"
    "an action stalled.\n";

// What the command line asks for; the defaults stand for the options left out. With --store alone
// that means seed 0, no actions, no idle time and no save afterwards.
struct Options {
    std::string store;
    bool newRun = false;
    int level = 0;
    vm::DataManager::Job job = vm::DataManager::Job::NONE;
    std::uint64_t seed = 0;
    std::vector<vm::HeadlessDriver::Action> actions;
    float idle = 0;
    bool save = false;
    bool log = false;
};

using tool_support::ParseNumber;
using tool_support::UsageError;

// Checks the values only after the last argument is read, so the options may come in any order.
// Each value is assigned, not added, so a repeated option replaces the earlier one: of two --do
// lists only the second is played.
Options ParseOptions(int argc, char** argv) {
    Options options;
    tool_support::ForEachOption(argc, argv, 1, [&](std::string_view arg, auto&& value) {
        if (arg == "--store") {
            options.store = value();
        } else if (arg == "--level") {
            options.level = ParseNumber<int>(arg, value());
            // The flag is needed because 0 is also the default level: without it an explicit
            // --level 0 would resume the saved run instead of replacing it.
            options.newRun = true;
        } else if (arg == "--job") {
            options.job = tool_support::ParseJob(arg, value());
            options.newRun = true;
        } else if (arg == "--seed") {
            options.seed = ParseNumber<std::uint64_t>(arg, value());
        } else if (arg == "--do") {
            // A bad action list arrives as std::invalid_argument; thrown again as UsageError it
            // leaves the parser the same way as an unknown option.
            try {
                options.actions = vm::HeadlessDriver::Action::ParseList(value());
            } catch (const std::invalid_argument& e) {
                throw UsageError{e.what()};
            }
        } else if (arg == "--idle") {
            options.idle = static_cast<float>(ParseNumber<int>(arg, value()));
        } else if (arg == "--save") {
            options.save = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            // Leaves before the checks below, so --help works without --store and no save store is
            // opened.
            std::exit(0);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    });
    if (options.store.empty()) {
        throw UsageError{"--store FILE is needed"};
    }
    if (options.level < 0 || options.idle < 0) {
        throw UsageError{"--level and --idle need 0 or more"};
    }
    if (options.level > vm::Korvo::MaxDungeonLevel) {
        throw UsageError{"--level needs a level from 0 to " +
                         std::to_string(vm::Korvo::MaxDungeonLevel)};
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    return tool_support::RunTool("battleplay", Usage, [&] {
        Options options = ParseOptions(argc, argv);
        engine::Debug::SetEnabled(options.log);
        // The store has to be set before LoadGame reads the run, and the seed before a level is
        // prepared or an action is played, so that whatever they draw follows --seed.
        engine::Services::SetSaveStore(std::make_unique<platform::SqliteSaveStore>(options.store));
        engine::Random::Seed(options.seed);

        vm::GameManager& game = vm::GameManager::Instance();
        game.dataManager = tool_support::LoadPackagedDatabase();
        game.Config();
        game.LoadGame();
        // A null dungeonData after LoadGame means there is no run to resume. With --job alone the
        // new run starts on level 0; with --level alone the job passed on is NONE.
        const bool fresh = options.newRun || !game.dungeonData;
        if (fresh) {
            game.NewDungeon(options.job, options.level);
            game.PrepareLevel(options.level);
        }

        engine::Engine engine;
        vm::Looks::LoadFromResources();
        engine::Animator::LoadClipTable("clips");
        // The scene holds plain pointers to the theme and the database, so both must outlive the
        // driver. Locals are destroyed in reverse order, so the theme has to stay declared above
        // the driver.
        const engine::ui::Theme theme = engine::ui::Theme::Load();
        vm::BattleSceneOptions scene;
        scene.database = game.dataManager.get();
        scene.purchases = &game;
        scene.theme = &theme;
        vm::HeadlessDriver driver(engine, scene);
        nlohmann::json results = nlohmann::json::array();
        bool stalled = false;
        // Once a result has stalled, the flag stays true whatever the later actions do.
        auto note = [&](const vm::HeadlessDriver::Result& result) {
            results.push_back(result);
            stalled = stalled || result.stalled;
        };
        // Loading is noted like an action, so three actions give four results, and a stall while
        // loading also makes the exit code 1.
        note(driver.Load(*game.dungeonData, fresh));
        // A stall does not end the loop: the remaining actions are still tried, and the idling and
        // saving below still happen.
        for (const auto& action : options.actions) {
            note(driver.Do(action));
        }
        driver.Idle(options.idle);
        if (options.save) {
            game.Save();
        }
        // Read last, so the state includes what the idle time changed.
        nlohmann::json out = {{"fresh", fresh}, {"results", results}, {"state", driver.Read()}};
        std::cout << out.dump() << "\n";
        return stalled ? 1 : 0;
    });
}
