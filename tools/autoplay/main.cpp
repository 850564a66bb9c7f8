// The scripted player over the real game, headless: from a fresh profile it plays runs of a job
// through the floors, the town, the bank and the shop, checks the game at every turn and prints
// one line of JSON at the end. With --kill-rate or --kill-at a supervisor plays the run in child
// processes, has each killed at a frame of the game's clock or in one of its saves, restarts it
// on the same profile and checks that what the store held at the kill is what the restarted
// game reads.

#include "../support/ToolSupport.h"
#include "AutoPlayer.h"
#include "KillSwitch.h"
#include "WatchedStore.h"
#include "data/GameManager.h"
#include "dungeon/LevelBounds.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "foundation/Global.h"
#include "foundation/Looks.h"
#include "platform/SqliteSaveStore.h"
#include "ui/BattleScene.h"
#include "ui/GameSceneChanges.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The defaults and the limit of 25 kills are written out by hand; they repeat Options, PlayOptions
// and KillSchedule::MaxKills, so a change there needs one here.
constexpr const char* Usage =
    "usage: autoplay [--seed S] [--job JOB] [--floors N] [--start-floor F] [--hero-level L]\n"
    "                [--kill-rate P | --kill-at LIST] [--data DIR] [--coverage FILE] [--resume]\n"
    "                [--settle-limit SECONDS] [--verbose] [--timings]\n"
    "  Plays the game headless as a scripted player from a fresh profile and prints one line of\n"
    "  JSON: floors, turns, kills, deaths, gold, items, errors logged, the slowest turn.\n"
    "  --seed S         seed of the random source (default 1): the same seed plays the same run\n"
    "  --job JOB        FIGHTER, MAGE or ARCHER (default FIGHTER)\n"
    "  --floors N       floors to finish (default 3)\n"
    "  --start-floor F  the floor every run starts on, from 0, as if it were the checkpoint\n"
    "                   (default 0)\n"
    "  --hero-level L   every run's hero starts with the experience of level L (default 1), so\n"
    "                   that a run started deep lives long enough to meet what is there\n"
    "  --kill-rate P    kills a second of game time: a supervisor plays the run in child\n"
    "                   processes, has each killed at a moment drawn from the seed on the game's\n"
    "                   clock (at a frame or in a save, as --kill-at names them; P a second on\n"
    "                   average, 25 kills at most), restarts it on the same profile and checks\n"
    "                   that the store holds what was saved; the same arguments kill at the same\n"
    "                   moments on any machine (default 0: one process)\n"
    "  --kill-at LIST   as --kill-rate, with the kill of each process in turn given, comma-\n"
    "                   separated: FRAME (at the start of that frame of the process, from 1),\n"
    "                   FRAME:save (at its first save from that frame on, before it is written;\n"
    "                   0:save is its first save) or FRAME:commit (after that save is committed,\n"
    "                   before the kill check notes it); exits with 1 when the run ended before a\n"
    "                   kill it was given\n"
    "  --data DIR       the profile's folder (default: a new temporary one, removed after)\n"
    "  --coverage FILE  write which skill, status and AI classes the run met, and which skill\n"
    "                   and enemy rows nothing carried, as JSON to FILE\n"
    "  --resume         carry on with the run and the counts the profile holds\n"
    "  --settle-limit S game time one action may take before it counts as a stall (default 30)\n"
    "  --verbose        each problem on stderr as it is found, and the game's log\n"
    "  --timings        the wall time and the turns per second on stderr\n"
    "Exits with 1 when anything was found: an error logged, a stall, a failed check.\n";

// What the command line sets. A killRate above 0 or a non-empty killAt selects the supervisor, and
// an empty data asks for a temporary folder.
struct Options {
    std::uint64_t seed = 1;
    autoplay::PlayOptions play;
    double killRate = 0;
    std::vector<autoplay::KillPoint> killAt;
    std::string data;
    std::string coverage;
    bool resume = false;
    bool timings = false;
};

using tool_support::ParseNumber;
using tool_support::UsageError;

// Splits the list at its commas and stops at the piece that reaches its end. In "120,0:save" the
// first comma is at 3, which gives "120"; then begin is 4 and comma is 10, the size of the list,
// which gives "0:save". An empty piece, as after a trailing comma, goes to ParseKillPoint like the
// others.
std::vector<autoplay::KillPoint> ParseKillPoints(std::string_view option, std::string_view list) {
    std::vector<autoplay::KillPoint> points;
    for (std::size_t begin = 0;;) {
        const std::size_t comma = std::min(list.find(',', begin), list.size());
        try {
            points.push_back(autoplay::ParseKillPoint(list.substr(begin, comma - begin)));
        } catch (const std::invalid_argument& e) {
            throw UsageError{std::string(option) + ": " + e.what()};
        }
        if (comma == list.size()) {
            return points;
        }
        begin = comma + 1;
    }
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i onto the value, so the loop goes on after it. The next argument is taken
        // whatever it looks like, even when it begins with dashes.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(arg) + " needs a value"};
            }
            return argv[++i];
        };
        if (arg == "--seed") {
            options.seed = ParseNumber<std::uint64_t>(arg, value());
        } else if (arg == "--job") {
            options.play.job = tool_support::ParseJob(arg, value());
        } else if (arg == "--floors") {
            options.play.floors = ParseNumber<int>(arg, value());
        } else if (arg == "--start-floor") {
            options.play.startFloor = ParseNumber<int>(arg, value());
        } else if (arg == "--hero-level") {
            options.play.heroLevel = ParseNumber<int>(arg, value());
        } else if (arg == "--kill-rate") {
            options.killRate = ParseNumber<double>(arg, value());
        } else if (arg == "--kill-at") {
            options.killAt = ParseKillPoints(arg, value());
        } else if (arg == "--data") {
            options.data = value();
        } else if (arg == "--coverage") {
            options.coverage = value();
        } else if (arg == "--resume") {
            options.resume = true;
        } else if (arg == "--settle-limit") {
            options.play.settleLimitSeconds = static_cast<float>(ParseNumber<int>(arg, value()));
        } else if (arg == "--verbose") {
            options.play.verbose = true;
        } else if (arg == "--timings") {
            options.timings = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            // Leaves at once: options after this one are not looked at, and the range checks below
            // are not reached.
            std::exit(0);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    // The ranges are checked once all options are read, so their order on the command line does
    // not matter.
    if (options.play.startFloor > vm::Korvo::MaxDungeonLevel ||
        options.play.floors > vm::Korvo::MaxDungeonLevel) {
        throw UsageError{"--start-floor and --floors need a floor from 0 to " +
                         std::to_string(vm::Korvo::MaxDungeonLevel)};
    }
    if (options.play.floors < 1 || options.play.startFloor < 0 ||
        options.play.settleLimitSeconds <= 0 || options.play.heroLevel < 1) {
        throw UsageError{"--floors, --hero-level and --settle-limit need 1 or more, --start-floor "
                         "0 or more"};
    }
    // Written as a negated range so that NaN is refused too: both comparisons are false for it,
    // and a test for below 0 or above 1000 would let it through.
    if (!(options.killRate >= 0 && options.killRate <= 1000)) {
        throw UsageError{"--kill-rate needs a rate from 0 to 1000 kills a second of game time"};
    }
    // An explicit rate of 0 is the same as none given and may stand beside --kill-at.
    if (options.killRate > 0 && !options.killAt.empty()) {
        throw UsageError{"--kill-rate and --kill-at cannot go together"};
    }
    return options;
}

// What PlayOnce hands back. A supervised child passes on only the summary, clean and the problems,
// through outcome.json; the rest of its progress ends with the process.
struct Outcome {
    autoplay::Progress progress;
    std::string summary;
    bool clean = false;
};

// One process's play on the profile in `folder`, killed at `kill` when one is given.
Outcome PlayOnce(const Options& options, const std::filesystem::path& folder, bool resume,
                 std::optional<autoplay::KillPoint> kill) {
    // Declared first because the store and the frame system both keep a reference to it, so it has
    // to outlive the engine and the installed store.
    const autoplay::KillSwitch kills(kill);
    // Errors logged before the player is there wait for it.
    autoplay::AutoPlayer* player = nullptr;
    std::vector<std::string> early;
    engine::Debug::SetEnabled(true);
    engine::Debug::SetSink([&](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) {
            if (player != nullptr) {
                player->NoteError(std::string(message));
            } else {
                early.emplace_back(message);
            }
        }
        if (options.play.verbose) {
            std::cerr << "[" << engine::ToString(level) << "] " << message << "\n";
        }
    });
    // Installed before the game is set up and loaded, so that the saves of this process pass the
    // kill points and leave their notes.
    auto store = std::make_unique<autoplay::WatchedStore>(folder, kills);
    engine::Services::SetSaveStore(std::move(store));
    // A restarted process seeds with the same value again, since the supervisor gives every child
    // the same options.
    engine::Random::Seed(options.seed);

    vm::GameManager& game = vm::GameManager::ResetInstance();
    game.dataManager = tool_support::LoadPackagedDatabase();
    game.Config();
    game.LoadGame();

    Outcome outcome;
    {
        // The inner block ends the player and the engine before the items are counted and the log
        // sink is taken away.
        engine::Engine engine;
        engine.AddSystem(std::make_unique<autoplay::KillSwitch::FrameSystem>(kills));
        vm::Looks::LoadFromResources();
        engine::Animator::LoadClipTable("clips");
        // Stand-ins for the scenes the battle hands over to: the player does the town's part
        // itself, and builds each battle through the driver.
        for (auto [name, index] : {std::pair{"StartScene", vm::Global::Scene::StartScene},
                                   {"CharacterScene", vm::Global::Scene::CharacterScene},
                                   {"LoadingScene", vm::Global::Scene::LoadingScene}}) {
            engine.scenes().Register(name, static_cast<int>(index), [](engine::Engine&) {});
        }
        vm::RegisterSceneChanges();
        autoplay::PlayOptions play = options.play;
        play.folder = folder;
        autoplay::AutoPlayer autoPlayer(engine, play);
        player = &autoPlayer;
        for (const auto& message : early) {
            autoPlayer.NoteError(message);
        }
        try {
            outcome.progress = autoPlayer.Play(resume);
        } catch (const std::exception& e) {
            // An exception out of the play becomes a noted error, so the run still gets its
            // summary and coverage instead of ending without a result.
            autoPlayer.NoteError(std::string("stopped by: ") + e.what());
            outcome.progress = autoPlayer.progress();
        }
        // Cleared while the player still exists: the sink would otherwise call into a destroyed
        // object if the teardown logs an error.
        player = nullptr;
    }
    int items = 0;
    // Without a saved player only the bank is counted.
    if (game.persistencePlayerData) {
        for (const auto& item : game.persistencePlayerData->Inventroy) {
            // Counts stacks, not pieces: a stack of five adds 1, while an empty slot or a stack
            // with nothing left adds 0.
            items += item && item->Qty > 0 ? 1 : 0;
        }
    }
    for (const auto& item : game.gameData.bank) {
        items += item && item->Qty > 0 ? 1 : 0;
    }
    outcome.summary = autoplay::AutoPlayer::Summary(outcome.progress, options.play.job,
                                                    game.gold() + game.dungeonGold(), items);
    if (!options.coverage.empty()) {
        // A process stopped at its kill point does not get this far, so under the supervisor the
        // file comes from the child that plays to the end, out of the progress carried over the
        // restarts.
        std::ofstream out(options.coverage, std::ios::trunc);
        out << autoplay::AutoPlayer::Coverage(outcome.progress, *game.dataManager).dump(1) << "\n";
        if (!out) {
            throw tool_support::ToolError("cannot write " + options.coverage);
        }
    }
    const auto& p = outcome.progress;
    // Deaths, stuck floors and refused placements do not count against the run; they show only in
    // the progress.
    outcome.clean = p.errors == 0 && p.stalls == 0 && p.checkFailures == 0;
    // The sink captures locals of this call by reference, and the store refers to kills, so both
    // have to go before the function returns.
    engine::Debug::ResetSink();
    engine::Services::SetSaveStore(nullptr);
    return outcome;
}

void PrintProblems(const autoplay::Progress& progress) {
    for (const auto& problem : progress.problems) {
        std::cerr << "autoplay: " << vm::EscapeForMessage(problem) << "\n";
    }
}

// Takes the raw status from waitpid, not an exit code: a child that left through _Exit(2) reads
// "exit status 2", and one stopped by a segmentation fault reads "signal 11".
std::string DescribeStatus(int status) {
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

// Plays the run in child processes, each killed at its point of the schedule, until one plays it
// to its end. After each kill, before the next process opens the profile, the store is checked
// against the kill check's notes: every kill is checked once, and a loss found is reported even
// when the process after it is killed too.
int Supervise(const Options& options, const std::filesystem::path& folder) {
    // ParseOptions lets only one of the two through, so an empty list means that a rate was given.
    autoplay::KillSchedule schedule = options.killAt.empty()
                                          ? autoplay::KillSchedule(options.killRate, options.seed)
                                          : autoplay::KillSchedule(options.killAt);
    int kills = 0;
    std::vector<std::string> losses;
    bool resume = options.resume;
    const auto outcomeFile = folder / "outcome.json";
    for (;;) {
        // A fresh profile has nothing to check on the first pass, while --resume has it checked
        // before the first child too. The check has to come before the fork, because the next
        // child's first save replaces the notes.
        if (resume) {
            if (std::string lost = autoplay::WatchedStore::CheckAgainstNotes(folder);
                !lost.empty()) {
                losses.push_back(std::move(lost));
            }
        }
        // Each child uses up one point. Once none is left the child gets no kill and plays on to
        // the end.
        const std::optional<autoplay::KillPoint> kill = schedule.Next();
        std::error_code ignored;
        // An outcome left in the folder by an earlier run must not be taken for this child's.
        std::filesystem::remove(outcomeFile, ignored);
        // Text still buffered at the fork would be copied into the child and could come out twice.
        std::cout.flush();
        std::cerr.flush();
        const pid_t child = fork();
        if (child < 0) {
            throw tool_support::ToolError("cannot start the child process");
        }
        if (child == 0) {
            try {
                Outcome outcome = PlayOnce(options, folder, resume, kill);
                std::ofstream out(outcomeFile, std::ios::trunc);
                out << nlohmann::json{{"summary", outcome.summary},
                                      {"clean", outcome.clean},
                                      {"problems", outcome.progress.problems}}
                           .dump();
                out.close();
                if (!out) {
                    throw tool_support::ToolError("cannot write " + outcomeFile.string());
                }
            } catch (const std::exception& e) {
                std::cerr << "autoplay: " << vm::EscapeForMessage(e.what()) << "\n";
                std::cerr.flush();
                // _Exit keeps the child from returning into main, where it would go on with the
                // parent's work, such as removing the temporary folder. The status 2 makes the
                // parent stop with an error.
                std::_Exit(2);
            }
            std::_Exit(0);
        }
        int status = 0;
        // A signal can interrupt the wait while the child is still running, so only errors other
        // than EINTR end it.
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) {
                throw tool_support::ToolError("lost the child process");
            }
        }
        // Only the first child may start from a fresh profile; those after it carry on with what
        // the killed one left.
        resume = true;
        // SIGKILL counts as the planned kill only while this child had a point. Without one it
        // falls through to the error below, as does any other signal.
        if (kill && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            kills += 1;
            continue;
        }
        // The child exits with 0 even when its run found problems; that verdict travels in the
        // outcome file, so another status means there is no outcome to read.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw tool_support::ToolError("the child process stopped with " +
                                          DescribeStatus(status));
        }
        std::ifstream in(outcomeFile);
        const nlohmann::json outcome = nlohmann::json::parse(in);
        // The summary is JSON text held in a JSON string, so it is parsed a second time before the
        // supervisor's counts are added.
        nlohmann::json summary = nlohmann::json::parse(outcome["summary"].get<std::string>());
        summary["killed"] = kills;
        // Equal to the kills, because each one is followed by exactly one more child.
        summary["resumed"] = kills;
        summary["resumeLosses"] = losses.size();
        std::cout << summary.dump() << "\n";
        for (const auto& p : outcome["problems"]) {
            std::cerr << "autoplay: " << vm::EscapeForMessage(p.get<std::string>()) << "\n";
        }
        for (const auto& p : losses) {
            std::cerr << "autoplay: after a kill " << vm::EscapeForMessage(p) << "\n";
        }
        // A kill that was asked for and never came checked nothing.
        bool missed = false;
        // Applies to given points only: a drawn point that lies past the end of the run is
        // expected and not reported.
        if (!options.killAt.empty()) {
            // Starts with the point the last child ended without reaching, then empties the
            // schedule. With --kill-at 100,200,300 and a run that ends in the second process, 200
            // and 300 are reported and the exit code is 1.
            for (auto point = kill; point; point = schedule.Next()) {
                std::cerr << "autoplay: the run ended before its kill at "
                          << autoplay::ToString(*point) << "\n";
                missed = true;
            }
        }
        return outcome["clean"].get<bool>() && losses.empty() && !missed ? 0 : 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    return tool_support::RunTool("autoplay", Usage, [&] {
        Options options = ParseOptions(argc, argv);
        std::filesystem::path folder = options.data;
        bool temporary = false;
        if (folder.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "autoplay-XXXXXX").string();
            // mkdtemp replaces the X characters in place, so it needs a writable string, and
            // pattern holds the real path afterwards.
            if (mkdtemp(pattern.data()) == nullptr) {
                throw tool_support::ToolError("cannot make a temporary profile folder");
            }
            folder = pattern;
            temporary = true;
        }
        // Makes a folder named by --data that is not there yet; one that exists is used as it
        // stands.
        std::filesystem::create_directories(folder);
        const auto started = std::chrono::steady_clock::now();
        int code = 0;
        // Stays 0 under the supervisor, which returns only an exit code, so --timings then prints
        // the seconds without a rate.
        long long turns = 0;
        if (options.killRate > 0 || !options.killAt.empty()) {
            code = Supervise(options, folder);
        } else {
            Outcome outcome = PlayOnce(options, folder, options.resume, std::nullopt);
            std::cout << outcome.summary << "\n";
            PrintProblems(outcome.progress);
            turns = outcome.progress.turns;
            code = outcome.clean ? 0 : 1;
        }
        // A folder given with --data is kept, so that --resume can carry on from it. A failed
        // removal is ignored and does not change the exit code.
        if (temporary) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        if (options.timings) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // Wall time differs from run to run, so it goes to stderr and leaves the JSON on
            // stdout the same for the same seed.
            std::cerr << "autoplay: " << seconds << " s";
            if (turns > 0) {
                std::cerr << ", " << static_cast<double>(turns) / seconds << " turns/s";
            }
            std::cerr << "\n";
        }
        return code;
    });
}
