// The game's entry point: the SDL platform, the services, the looks, the game database and the
// first scene. Until the start scene exists the first scene is the preview of a level.
#include "BuildSettings.h"
#include "app/PreviewScene.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "dungeon/LevelBounds.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/InputChecks.h"
#include "foundation/Looks.h"
#include "platform/LinuxDevice.h"
#include "platform/OpenSslCipher.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SdlPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Goes to standard output both for --help and after a bad command line, whose error message goes
// to standard error. The defaults and tile sets named here are plain text, so they must be kept in
// step with the code by hand.
void Usage() {
    std::printf(
        "Usage: vandermoot [options]\n"
        "  --frames N          run N frames, then exit (0 runs until the window closes)\n"
        "  --timings           print the time to the first frame and the frame CPU times\n"
        "  --screenshot-at N   save a screenshot in frame N, as F12 does\n"
        "  --size WxH          window size (default 1280x720)\n"
        "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles)\n"
        "  --no-vsync          do not wait for the display\n"
        "  --level N           dungeon level to show, counted from 0 (default 0)\n"
        "  --map TYPE          tile set instead of the level's (Crypt, Cave, Fortress, Molten)\n"
        "  --volley            the player looses arrows, spells and a comet rain at the start\n"
        "  --version           print the version\n");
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

struct CommandLine {
    platform::WindowOptions window;
    platform::SdlPlatform::RunOptions run;
    vm::preview::PreviewOptions preview;
    // Only noted while parsing; main acts on it later and looks at version before help.
    bool version = false;
    bool help = false;
};

// Prints nothing and opens nothing: it returns the options or throws UsageError. When an option is
// repeated the last value wins, and a mistake anywhere on the line takes precedence over --help
// and --version.
CommandLine ParseCommandLine(int argc, char** argv) {
    constexpr long long Frames = std::numeric_limits<long long>::max();
    // Beyond any screen and any level the game makes.
    constexpr int WindowSide = 16384;
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // The argument is taken whatever it looks like: "--frames --timings" fails because
        // "--timings" is not a number.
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
            // Splits at the first x: "1280x720" gives "1280" and "720".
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
            // Levels count from 0, so the highest is one below MaxLevel.
            line.preview.level = NumberOption<int>(arg, value(), 0, vm::Korvo::MaxLevel - 1);
        } else if (arg == "--volley") {
            line.preview.volley = true;
        } else if (arg == "--map") {
            // Not checked here, because the list of tile sets is known only once the looks are
            // loaded; main checks it then.
            line.preview.mapType = std::string(value());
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

} // namespace

// Returns 0 after --version or --help, 2 for a bad command line or an unknown tile set, 1 when an
// exception stops the game, and otherwise the code from Run.
int main(int argc, char** argv) {
    // Taken before anything else, so that the startup timings cover the whole start.
    auto started = std::chrono::steady_clock::now();
    CommandLine line;
    try {
        // UsageError does not derive from std::exception, so it needs its own handler; this one
        // runs before any window is opened.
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
    platform::WindowOptions window = line.window;
    platform::SdlPlatform::RunOptions run = line.run;
    run.started = started;
    vm::preview::PreviewOptions preview = line.preview;

    // The root has to be set before the looks and the database are loaded further down.
    engine::Resources::SetRoot(AssetRoot(argv[0]));
    engine::Services::SetDevice(std::make_unique<platform::LinuxDevice>(vm::build::Version));
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    try {
        platform::SdlPlatform screen(window);
        engine::Services::SetAudio(platform::SdlAudioOutput::Open());
        screen.MarkStartup("audio");
        // Declared outside the inner block so that the code survives it. The block ends the
        // engine's life while the audio output and the screen still exist.
        int code = 0;
        {
            engine::Engine engine;
            vm::Looks::LoadFromResources();
            screen.MarkStartup("looks");
            // An empty list of tile sets skips the check, and the name is then passed on as given.
            if (!vm::Looks::MapTypes().empty() && !preview.mapType.empty()) {
                auto types = vm::Looks::MapTypes();
                if (std::find(types.begin(), types.end(), preview.mapType) == types.end()) {
                    std::fprintf(stderr, "vandermoot: no map type '%s'\n", preview.mapType.c_str());
                    // This return bypasses the closing of the mixer below, so it does that itself.
                    engine::Services::SetAudio(nullptr);
                    return 2;
                }
            }
            // Has to come before MakePreviewRun, which reads the level from the database.
            preview.database = vm::DatabaseLoader::LoadPackaged();
            screen.MarkStartup("database");
            auto level =
                std::make_shared<const vm::DungeonData>(vm::preview::MakePreviewRun(preview));
            screen.MarkStartup("level generated");
            // The scale and the quit callback must be set before RegisterPreviewScene, which
            // copies the options.
            preview.uiScale = screen.PixelDensity();
            // Holds a reference to the screen, which is declared before the engine and so outlives
            // the scene that calls this.
            preview.quit = [&screen] {
                screen.RequestQuit();
            };
            vm::preview::RegisterPreviewScene(engine, preview, std::move(level));
            // Finds the scene by the name registered just above, so the two calls cannot change
            // places.
            engine.scenes().LoadScene(vm::preview::PreviewSceneName);
            code = screen.Run(engine, run);
        }
        // The mixer closes before SDL does.
        engine::Services::SetAudio(nullptr);
        return code;
    } catch (const std::exception& e) {
        engine::Services::SetAudio(nullptr);
        // The text is escaped because an error message may quote data from outside the program.
        std::fprintf(stderr, "vandermoot: %s\n", vm::EscapeForMessage(e.what()).c_str());
        return 1;
    } catch (...) {
        // Catches whatever does not derive from std::exception, so that the game still ends with a
        // message and code 1.
        engine::Services::SetAudio(nullptr);
        std::fprintf(stderr, "vandermoot: stopped by an unknown error\n");
        return 1;
    }
}
