// The game's entry point: the SDL platform, the services, the looks, the game database and the
// first scene. Until the start scene exists the first scene is the preview of a level.
#include "BuildSettings.h"
#include "app/PreviewScene.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/Looks.h"
#include "platform/LinuxDevice.h"
#include "platform/OpenSslCipher.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SdlPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace {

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
        "  --version           print the version\n");
}

bool ParsePair(const char* text, int& a, int& b) {
    return std::sscanf(text, "%dx%d", &a, &b) == 2 && a > 0 && b > 0;
}

bool ParseLevel(const char* text, int& level) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value >= std::numeric_limits<int>::max()) {
        return false;
    }
    level = static_cast<int>(value);
    return true;
}

// The assets next to the build, unless the build's own folder has moved.
std::filesystem::path AssetRoot(const char* argv0) {
    std::filesystem::path built = vm::build::AssetDir;
    std::error_code ec;
    if (std::filesystem::is_directory(built, ec)) {
        return built;
    }
    auto beside = std::filesystem::absolute(argv0, ec).parent_path().parent_path() / "assets";
    return beside;
}

} // namespace

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    platform::WindowOptions window;
    platform::SdlPlatform::RunOptions run;
    run.started = started;
    vm::preview::PreviewOptions preview;
    for (int i = 1; i < argc; ++i) {
        auto is = [&](const char* name) {
            return std::strcmp(argv[i], name) == 0;
        };
        bool hasValue = i + 1 < argc;
        if (is("--frames") && hasValue) {
            run.frames = std::atoll(argv[++i]);
        } else if (is("--timings")) {
            run.logTimings = true;
        } else if (is("--screenshot-at") && hasValue) {
            run.screenshotAtFrame = std::atoll(argv[++i]);
        } else if (is("--size") && hasValue &&
                   ParsePair(argv[i + 1], window.width, window.height)) {
            ++i;
        } else if (is("--fullscreen")) {
            window.fullscreen = true;
        } else if (is("--no-vsync")) {
            window.vsync = false;
        } else if (is("--level") && hasValue && ParseLevel(argv[i + 1], preview.level)) {
            ++i;
        } else if (is("--map") && hasValue) {
            preview.mapType = argv[++i];
        } else if (is("--version")) {
            std::printf("Vandermoot %s\n", vm::build::Version);
            return 0;
        } else if (is("--help") || is("-h")) {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "vandermoot: unknown or incomplete option '%s'\n", argv[i]);
            Usage();
            return 2;
        }
    }

    engine::Resources::SetRoot(AssetRoot(argv[0]));
    engine::Services::SetDevice(std::make_unique<platform::LinuxDevice>(vm::build::Version));
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    try {
        platform::SdlPlatform screen(window);
        engine::Services::SetAudio(platform::SdlAudioOutput::Open());
        screen.MarkStartup("audio");
        int code = 0;
        {
            engine::Engine engine;
            vm::Looks::LoadFromResources();
            screen.MarkStartup("looks");
            if (!vm::Looks::MapTypes().empty() && !preview.mapType.empty()) {
                auto types = vm::Looks::MapTypes();
                if (std::find(types.begin(), types.end(), preview.mapType) == types.end()) {
                    std::fprintf(stderr, "vandermoot: no map type '%s'\n", preview.mapType.c_str());
                    engine::Services::SetAudio(nullptr);
                    return 2;
                }
            }
            preview.database = vm::DatabaseLoader::LoadPackaged();
            screen.MarkStartup("database");
            auto level =
                std::make_shared<const vm::DungeonData>(vm::preview::MakePreviewRun(preview));
            screen.MarkStartup("level generated");
            preview.uiScale = screen.PixelDensity();
            preview.quit = [&screen] {
                screen.RequestQuit();
            };
            vm::preview::RegisterPreviewScene(engine, preview, std::move(level));
            engine.scenes().LoadScene(vm::preview::PreviewSceneName);
            code = screen.Run(engine, run);
        }
        // The mixer closes before SDL does.
        engine::Services::SetAudio(nullptr);
        return code;
    } catch (const std::exception& e) {
        engine::Services::SetAudio(nullptr);
        std::fprintf(stderr, "vandermoot: %s\n", e.what());
        return 1;
    }
}
