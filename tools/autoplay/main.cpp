// The scripted player over the real game, headless: from a fresh profile it plays runs of a job
// through the floors, the town, the bank and the shop, checks the game at every turn and prints
// one line of JSON at the end. With --kill-rate a supervisor plays the run in a child process,
// kills it at random moments, restarts it on the same profile and checks that what the store
// held at the kill is what the restarted game reads.

#include "../support/ToolSupport.h"
#include "AutoPlayer.h"
#include "battle/BattleScene.h"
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

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    "usage: autoplay [--seed S] [--job JOB] [--floors N] [--start-floor F] [--hero-level L]\n"
    "                [--kill-rate P] [--data DIR] [--coverage FILE] [--resume] [--settle-limit "
    "SECONDS] "
    "[--verbose] [--timings]\n"
    "  Plays the game headless as a scripted player from a fresh profile and prints one line of\n"
    "  JSON: floors, turns, kills, deaths, gold, items, errors logged, the slowest turn.\n"
    "  --seed S         seed of the random source (default 1): the same seed plays the same run\n"
    "  --job JOB        FIGHTER, MAGE or ARCHER (default FIGHTER)\n"
    "  --floors N       floors to finish (default 3)\n"
    "  --start-floor F  the floor every run starts on, from 0, as if it were the checkpoint\n"
    "                   (default 0)\n"
    "  --hero-level L   every run's hero starts with the experience of level L (default 1), so\n"
    "                   that a run started deep lives long enough to meet what is there\n"
    "  --kill-rate P    kills a second: a supervisor plays the run in a child process, kills it\n"
    "                   at random moments (P a second on average, 25 at most) and restarts it\n"
    "                   on the same profile (default 0: one process)\n"
    "  --data DIR       the profile's folder (default: a new temporary one, removed after)\n"
    "  --coverage FILE  write which skill, status and AI classes the run met, and which skill\n"
    "                   and enemy rows nothing carried, as JSON to FILE\n"
    "  --resume         carry on with the run and the counts the profile holds\n"
    "  --settle-limit S game time one action may take before it counts as a stall (default 30)\n"
    "  --verbose        each problem on stderr as it is found, and the game's log\n"
    "  --timings        the wall time and the turns per second on stderr\n"
    "Exits with 1 when anything was found: an error logged, a stall, a failed check.\n";

struct Options {
    std::uint64_t seed = 1;
    autoplay::PlayOptions play;
    double killRate = 0;
    std::string data;
    std::string coverage;
    bool resume = false;
    bool timings = false;
};

using tool_support::ParseNumber;
using tool_support::UsageError;

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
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
            std::exit(0);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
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
    if (!(options.killRate >= 0 && options.killRate <= 1000)) {
        throw UsageError{"--kill-rate needs a rate from 0 to 1000 kills a second"};
    }
    return options;
}

std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// The profile's store, which notes a digest of every record it commits: before the commit as
// pending, after it as saved. A process killed at any moment leaves the store equal to one of
// the two, which is what the restarted process checks.
class WatchedStore final : public engine::ISaveStore {
public:
    WatchedStore(std::filesystem::path folder)
        : folder_(std::move(folder)), inner_(folder_ / "saves.db") {
        std::ifstream in(folder_ / "saved.json");
        if (in) {
            digest_ = nlohmann::json::parse(in);
        }
    }

    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override {
        nlohmann::json next = digest_;
        for (const auto& [key, value] : records) {
            next[key] = Hash(value);
        }
        Write("pending.json", next);
        inner_.SaveAll(records);
        digest_ = std::move(next);
        Write("saved.json", digest_);
    }
    std::optional<std::string> Load(const std::string& key) override { return inner_.Load(key); }
    bool HasKey(const std::string& key) override { return inner_.HasKey(key); }
    void Delete(const std::string& key) override {
        inner_.Delete(key);
        digest_.erase(key);
        Write("saved.json", digest_);
    }
    std::string SetAside(const std::string& key) override { return inner_.SetAside(key); }
    bool SaveFileExists() override { return inner_.SaveFileExists(); }

    // Empty when the records the store holds are those of the last save noted (or of the one
    // that was being made); else what differs.
    std::string CheckAgainstNotes() {
        std::string differs;
        for (const char* file : {"saved.json", "pending.json"}) {
            std::ifstream in(folder_ / file);
            if (!in) {
                continue;
            }
            const nlohmann::json noted = nlohmann::json::parse(in);
            differs.clear();
            for (const auto& [key, hash] : noted.items()) {
                const auto value = inner_.Load(key);
                if (!value || Hash(*value) != hash.get<std::uint64_t>()) {
                    differs += (differs.empty() ? "" : ", ") + key;
                }
            }
            if (differs.empty()) {
                return {};
            }
        }
        return differs.empty() ? std::string{} : "the store does not hold the saved " + differs;
    }

private:
    void Write(const char* name, const nlohmann::json& digest) const {
        const auto path = folder_ / name;
        {
            std::ofstream out(path.string() + ".new", std::ios::trunc);
            out << digest.dump();
        }
        std::filesystem::rename(path.string() + ".new", path);
    }

    std::filesystem::path folder_;
    platform::SqliteSaveStore inner_;
    nlohmann::json digest_ = nlohmann::json::object();
};

struct Outcome {
    autoplay::Progress progress;
    std::string summary;
    bool clean = false;
};

// One process's play on the profile in `folder`.
Outcome PlayOnce(const Options& options, const std::filesystem::path& folder, bool resume,
                 std::string* resumeProblem) {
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
    auto store = std::make_unique<WatchedStore>(folder);
    if (resume && resumeProblem != nullptr) {
        *resumeProblem = store->CheckAgainstNotes();
    }
    engine::Services::SetSaveStore(std::move(store));
    engine::Random::Seed(options.seed);

    vm::GameManager& game = vm::GameManager::ResetInstance();
    game.dataManager = tool_support::LoadPackagedDatabase();
    game.Config();
    game.LoadGame();

    Outcome outcome;
    {
        engine::Engine engine;
        vm::Looks::LoadFromResources();
        engine::Animator::LoadClipTable("clips");
        // Stand-ins for the scenes the battle hands over to: the player does the town's part
        // itself, and builds each battle through the driver.
        for (auto [name, index] : {std::pair{"StartScene", vm::Global::Scene::StartScene},
                                   {"CharacterScene", vm::Global::Scene::CharacterScene},
                                   {"LoadingScene", vm::Global::Scene::LoadingScene}}) {
            engine.scenes().Register(name, static_cast<int>(index), [](engine::Engine&) {});
        }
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
            autoPlayer.NoteError(std::string("stopped by: ") + e.what());
            outcome.progress = autoPlayer.progress();
        }
        player = nullptr;
    }
    int items = 0;
    if (game.persistencePlayerData) {
        for (const auto& item : game.persistencePlayerData->Inventroy) {
            items += item && item->Qty > 0 ? 1 : 0;
        }
    }
    for (const auto& item : game.gameData.bank) {
        items += item && item->Qty > 0 ? 1 : 0;
    }
    outcome.summary = autoplay::AutoPlayer::Summary(outcome.progress, options.play.job,
                                                    game.gold() + game.dungeonGold(), items);
    if (!options.coverage.empty()) {
        std::ofstream out(options.coverage, std::ios::trunc);
        out << autoplay::AutoPlayer::Coverage(outcome.progress, *game.dataManager).dump(1) << "\n";
        if (!out) {
            throw tool_support::ToolError("cannot write " + options.coverage);
        }
    }
    const auto& p = outcome.progress;
    outcome.clean = p.errors == 0 && p.stalls == 0 && p.checkFailures == 0;
    engine::Debug::ResetSink();
    engine::Services::SetSaveStore(nullptr);
    return outcome;
}

void PrintProblems(const autoplay::Progress& progress) {
    for (const auto& problem : progress.problems) {
        std::cerr << "autoplay: " << vm::EscapeForMessage(problem) << "\n";
    }
}

// Plays the run in child processes, killing some of them, until one finishes.
constexpr int MaxKills = 25;

int Supervise(const Options& options, const std::filesystem::path& folder) {
    std::mt19937_64 random(options.seed ^ 0x5eedULL);
    int kills = 0, resumes = 0, lost = 0;
    bool resume = options.resume;
    std::vector<std::string> resumeProblems;
    for (;;) {
        // Kills come as a steady rate in wall time; a run always ends, since after enough
        // kills the last process plays to its end.
        const bool kill = options.killRate > 0 && kills < MaxKills;
        const auto after = std::chrono::milliseconds(static_cast<long long>(
            1000.0 * std::exponential_distribution<double>(options.killRate > 0 ? options.killRate
                                                                                : 1)(random)));
        std::cout.flush();
        std::cerr.flush();
        const pid_t child = fork();
        if (child < 0) {
            throw tool_support::ToolError("cannot start the child process");
        }
        if (child == 0) {
            std::string problem;
            Outcome outcome = PlayOnce(options, folder, resume, &problem);
            std::ofstream out(folder / "outcome.json", std::ios::trunc);
            out << nlohmann::json{{"summary", outcome.summary},
                                  {"clean", outcome.clean},
                                  {"resumeProblem", problem},
                                  {"problems", outcome.progress.problems}}
                       .dump();
            out.close();
            std::_Exit(0);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + after;
        bool killed = false;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (kill && std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                waitpid(child, &status, 0);
                killed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        resume = true;
        if (killed) {
            kills += 1;
            resumes += 1;
            continue;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw tool_support::ToolError("the child process stopped with status " +
                                          std::to_string(status));
        }
        std::ifstream in(folder / "outcome.json");
        const nlohmann::json outcome = nlohmann::json::parse(in);
        nlohmann::json summary = nlohmann::json::parse(outcome["summary"].get<std::string>());
        if (!outcome["resumeProblem"].get<std::string>().empty()) {
            lost += 1;
            resumeProblems.push_back(outcome["resumeProblem"]);
        }
        summary["killed"] = kills;
        summary["resumed"] = resumes;
        summary["resumeLosses"] = lost;
        std::cout << summary.dump() << "\n";
        for (const auto& p : outcome["problems"]) {
            std::cerr << "autoplay: " << vm::EscapeForMessage(p.get<std::string>()) << "\n";
        }
        for (const auto& p : resumeProblems) {
            std::cerr << "autoplay: after a kill " << vm::EscapeForMessage(p) << "\n";
        }
        return outcome["clean"].get<bool>() && lost == 0 ? 0 : 1;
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
            if (mkdtemp(pattern.data()) == nullptr) {
                throw tool_support::ToolError("cannot make a temporary profile folder");
            }
            folder = pattern;
            temporary = true;
        }
        std::filesystem::create_directories(folder);
        const auto started = std::chrono::steady_clock::now();
        int code = 0;
        long long turns = 0;
        if (options.killRate > 0) {
            code = Supervise(options, folder);
        } else {
            Outcome outcome = PlayOnce(options, folder, options.resume, nullptr);
            std::cout << outcome.summary << "\n";
            PrintProblems(outcome.progress);
            turns = outcome.progress.turns;
            code = outcome.clean ? 0 : 1;
        }
        if (temporary) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        if (options.timings) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::cerr << "autoplay: " << seconds << " s";
            if (turns > 0) {
                std::cerr << ", " << static_cast<double>(turns) / seconds << " turns/s";
            }
            std::cerr << "\n";
        }
        return code;
    });
}
