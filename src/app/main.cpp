// The game's entry point. Until the window exists this runs the engine headless for a few
// frames, so that `make run` proves the build works end to end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    int frames = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Vandermoot %s\n", vm::build::Version);
            return 0;
        }
    }
    engine::Engine engine;
    for (int i = 0; i < frames; ++i) {
        engine.Tick(1.0f / 60.0f);
    }
    std::printf("Vandermoot %s: the engine ran %d frames. There is no window yet.\n", vm::build::Version, frames);
    return 0;
}
