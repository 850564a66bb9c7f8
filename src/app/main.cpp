// The game's entry point: the SDL platform, the services, the looks and the first scene. The game
// opens on the start screen, which loads the database and the saves; --level or --job go
// straight into a new run's battle instead.
#include "BuildSettings.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "data/GameManager.h"
#include "dungeon/LevelBounds.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Theme.h"
#include "foundation/InputChecks.h"
#include "foundation/Looks.h"
#include "platform/LinuxDevice.h"
#include "platform/OpenSslCipher.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SdlPlatform.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TerminalLog.h"
#include "ui/BattleScene.h"
#include "ui/GameScenes.h"
#include "ui/StartSceneController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Usage() {
    std::printf("Usage: vandermoot [options]\n"
                "  --frames N          run N frames, then exit (0 runs until the window closes)\n"
                "  --timings           print the time to the first frame and the frame CPU times\n"
                "  --screenshot-at N   save a screenshot in frame N, as F12 does\n"
                "  --size WxH          window size (default 1280x720)\n"
                "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles)\n"
                "  --no-vsync          do not wait for the display\n"
                "  --level N           start a new run on dungeon level N, counted from 0\n"
                "  --job JOB           start a new run as FIGHTER, MAGE or ARCHER\n"
                "  --verbose           also log the turn-by-turn debug lines\n"
                "  --seed N            seed the game's random streams, so that the same play\n"
                "                      makes the same game (a scripted play replays)\n"
                "  --version           print the version\n"
                "Without --level and --job the game opens on its start screen. A new run replaces\n"
                "the one in progress.\n");
}

// A command line the game cannot follow: the message names the option and its value.
struct UsageError {
    std::string message;
};

// The whole of `text` as a number from `lo` to `hi`; anything else names the option.
template <class T>
T NumberOption(std::string_view option, std::string_view text, T lo, T hi) {
    // Both limits are allowed values. A parse error is turned into a UsageError so that main
    // handles it like any other mistake on the command line. For "--size 0x720" the message is
    // "--size width needs a whole number from 1 to 16384, not '0'".
    T value{};
    try {
        value = vm::ParseNumber<T>(option, text);
    } catch (const vm::NumberError& e) {
        throw UsageError{e.what()};
    }
    if (value < lo || value > hi) {
        throw UsageError{std::string(option) + " needs a whole number from " + std::to_string(lo) +
                         " to " + std::to_string(hi) + ", not '" + vm::EscapeForMessage(text) +
                         "'"};
    }
    return value;
}

// What the battle starts with: a new run when asked for one or when none is saved.
struct RunChoice {
    bool newRun = false;
    int level = 0;
    vm::DataManager::Job job = vm::DataManager::Job::NONE;
};

vm::DataManager::Job JobOption(std::string_view text) {
    using Job = vm::DataManager::Job;
    if (text == "FIGHTER") {
        return Job::FIGHTER;
    }
    if (text == "MAGE") {
        return Job::MAGE;
    }
    if (text == "ARCHER") {
        return Job::ARCHER;
    }
    throw UsageError{"--job needs FIGHTER, MAGE or ARCHER, not '" + vm::EscapeForMessage(text) +
                     "'"};
}

struct CommandLine {
    platform::WindowOptions window;
    platform::SdlPlatform::RunOptions run;
    RunChoice start;
    std::optional<std::uint64_t> seed;
    bool version = false;
    bool help = false;
    bool verbose = false;
};

CommandLine ParseCommandLine(int argc, char** argv) {
    constexpr long long Frames = std::numeric_limits<long long>::max();
    // Beyond any screen and any level the game makes.
    constexpr int WindowSide = 16384;
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) {
                throw UsageError{std::string(arg) + " needs a value"};
            }
            return argv[++i];
        };
        if (arg == "--frames") {
            line.run.frames = NumberOption<long long>(arg, value(), 0, Frames);
        } else if (arg == "--timings") {
            line.run.logTimings = true;
        } else if (arg == "--screenshot-at") {
            line.run.screenshotAtFrame = NumberOption<long long>(arg, value(), 0, Frames);
        } else if (arg == "--size") {
            std::string_view size = value();
            auto x = size.find('x');
            if (x == std::string_view::npos) {
                throw UsageError{"--size needs WIDTHxHEIGHT, not '" + vm::EscapeForMessage(size) +
                                 "'"};
            }
            line.window.width = NumberOption<int>("--size width", size.substr(0, x), 1, WindowSide);
            line.window.height =
                NumberOption<int>("--size height", size.substr(x + 1), 1, WindowSide);
        } else if (arg == "--fullscreen") {
            line.window.fullscreen = true;
        } else if (arg == "--no-vsync") {
            line.window.vsync = false;
        } else if (arg == "--level") {
            line.start.level = NumberOption<int>(arg, value(), 0, vm::Korvo::MaxDungeonLevel);
            line.start.newRun = true;
        } else if (arg == "--job") {
            line.start.job = JobOption(value());
            line.start.newRun = true;
        } else if (arg == "--verbose") {
            line.verbose = true;
        } else if (arg == "--seed") {
            line.seed = NumberOption<std::uint64_t>(arg, value(), 0,
                                                    std::numeric_limits<std::uint64_t>::max());
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else {
            throw UsageError{"unknown option '" + vm::EscapeForMessage(arg) + "'"};
        }
    }
    return line;
}

// The assets next to the build, unless the build's own folder has moved.
std::filesystem::path AssetRoot(const char* argv0) {
    std::filesystem::path built = vm::build::AssetDir;
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as no directory instead of
    // throwing.
    if (std::filesystem::is_directory(built, ec)) {
        return built;
    }
    // Goes up from the program's folder to its parent: a program at game/bin/vandermoot looks in
    // game/assets.
    auto beside = std::filesystem::absolute(argv0, ec).parent_path().parent_path() / "assets";
    return beside;
}

// The smallest text the window may show, in pixels.
constexpr float ReadablePixels = 12;

} // namespace

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    CommandLine line;
    try {
        line = ParseCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "vandermoot: %s\n", e.message.c_str());
        Usage();
        return 2;
    }
    if (line.version) {
        std::printf("Vandermoot %s\n", vm::build::Version);
        return 0;
    }
    if (line.help) {
        Usage();
        return 0;
    }
    // The debug lines of every turn are for whoever asks for them; warnings and errors always
    // reach the terminal.
    platform::TerminalLog::Install(line.verbose);
    platform::WindowOptions window = line.window;
    platform::SdlPlatform::RunOptions run = line.run;
    run.started = started;

    if (line.seed) {
        engine::Random::Seed(*line.seed);
    }
    engine::Resources::SetRoot(AssetRoot(argv[0]));
    engine::Services::SetDevice(std::make_unique<platform::LinuxDevice>(vm::build::Version));
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    try {
        // A store that cannot be used at all (a file this user may not open, a profile another
        // copy of the game holds) is left as it is: the start screen says why and goes no
        // further, and nothing is read from or saved anywhere in its place.
        std::unique_ptr<engine::ISaveStore> saves;
        try {
            auto store = std::make_unique<platform::SqliteSaveStore>(
                platform::SqliteSaveStore::DefaultFile());
            if (const auto& damage = store->KeptAside()) {
                std::fprintf(stderr,
                             "vandermoot: %s; it was kept as '%s' and a new save was started\n",
                             vm::EscapeForMessage(damage->reason).c_str(),
                             vm::EscapeForMessage(damage->keptAs.string()).c_str());
            }
            saves = std::move(store);
        } catch (const engine::SaveStoreError& e) {
            std::fprintf(stderr, "vandermoot: %s\n", vm::EscapeForMessage(e.what()).c_str());
            if (line.start.newRun) {
                return 1; // no start screen to say it on
            }
            saves = std::make_unique<engine::UnavailableSaveStore>(e.what());
        }
        engine::Services::SetSaveStore(std::move(saves));
        platform::SdlPlatform screen(window);
        vm::StartSceneController::quitGame = [&screen] {
            screen.RequestQuit();
        };
        // The sound device opens once the first frame is up: without a sound card the default
        // driver keeps trying for a tenth of a second. What plays before then waits for it.
        auto audio = platform::SdlAudioOutput::Unopened();
        platform::SdlAudioOutput& sound = *audio;
        engine::Services::SetAudio(std::move(audio));
        run.afterFirstFrame = [&sound, &screen] {
            sound.OpenDevice();
            screen.MarkStartup("audio");
        };
        int code = 0;
        {
            engine::Engine engine;
            vm::Looks::LoadFromResources();
            engine::Animator::LoadClipTable("clips");
            screen.MarkStartup("looks");
            auto theme = std::make_shared<const engine::ui::Theme>(engine::ui::Theme::Load());
            screen.SetMinimumSize(platform::SmallestReadableSize(theme->fontSmall, ReadablePixels));
            vm::RegisterGameScenes(engine, theme);
            if (line.start.newRun) {
                // Straight into a new run: the database and the saves are read here instead of
                // behind the start screen.
                vm::GameManager& game = vm::GameManager::Instance();
                game.dataManager = vm::DatabaseLoader::LoadPackaged();
                screen.MarkStartup("database");
                game.Config();
                game.LoadGame();
                game.NewDungeon(line.start.job, line.start.level);
                game.PrepareLevel(line.start.level);
                screen.MarkStartup("level prepared");
                vm::SetNextBattleEntry(true);
                engine.scenes().LoadScene(vm::BattleScene::SceneName);
            } else {
                engine.scenes().LoadScene("StartScene");
            }
            code = screen.Run(engine, run);
        }
        vm::StartSceneController::quitGame = nullptr;
        // The mixer closes before SDL does.
        engine::Services::SetAudio(nullptr);
        return code;
    } catch (const std::exception& e) {
        engine::Services::SetAudio(nullptr);
        std::fprintf(stderr, "vandermoot: %s\n", vm::EscapeForMessage(e.what()).c_str());
        return 1;
    } catch (...) {
        engine::Services::SetAudio(nullptr);
        std::fprintf(stderr, "vandermoot: stopped by an unknown error\n");
        return 1;
    }
}
