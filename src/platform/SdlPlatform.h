#pragma once

#include "engine/Math.h"
#include "platform/RenderStats.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace platform {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Vandermoot";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // No window at all: draw into a picture in memory (benchmarks, tests).
    bool offscreen = false;
    // The smallest drawable size, in pixels: below it the interface's smallest text would be
    // too small to read, so the window refuses to shrink further.
    int minimumPixelWidth = 480;
    int minimumPixelHeight = 320;
};

// The smallest drawable size at which text of `smallestFont` reference pixels (on the 1920 x
// 1080 reference screen, scaled by the shorter side) is still `readablePixels` tall.
struct PixelSize {
    int width = 0, height = 0;
};
PixelSize SmallestReadableSize(float smallestFont, float readablePixels);

// What the loop measured.
struct FrameTimings {
    // Milestones of the start, in milliseconds from the platform's creation.
    std::vector<std::pair<std::string, double>> startup;
    double startToFirstFrameMs = 0;
    std::vector<double> frameCpuMs; // per frame: events, update, drawing; not the wait for vsync
};

// The desktop: an SDL2 window (resizable, F11 or Alt+Enter for fullscreen, sharp on high-DPI
// screens) with its renderer, text, Dear ImGui, and the frame loop that drives the engine.
// F12 saves a screenshot into the per-user data folder.
class SdlPlatform {
public:
    // Throws PlatformError when SDL, the window or its renderer cannot be made.
    explicit SdlPlatform(const WindowOptions& options);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    struct RunOptions {
        long long frames = 0; // stop after this many frames; 0 runs until the window closes
        bool logTimings = false;
        long long screenshotAtFrame = -1; // as if F12 were pressed in that frame (0 is the first)
        // Run once the first frame is on screen (what may take its time without holding it up).
        std::function<void()> afterFirstFrame;
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    };
    // Notes a milestone of the start (printed with the timings).
    void MarkStartup(std::string what);

    // Runs frames until the window closes, a quit is asked for, or the frame count is done.
    // Returns the process exit code.
    int Run(engine::Engine& engine, const RunOptions& options);
    void RequestQuit();
    // The window refuses to shrink below a drawable of this size.
    void SetMinimumSize(PixelSize pixels);

    // One frame's drawing without showing it, for benchmarks: the CPU half alone, or all of it.
    void PrepareScene(engine::Engine& engine);
    void DrawScene(engine::Engine& engine);

    // The colour of a pixel of what was drawn last (tests).
    engine::Color ReadPixel(int x, int y);
    // Saves what was drawn last as a PNG in the per-user data folder; none on failure (logged).
    std::optional<std::filesystem::path> SaveScreenshot();
    // The same into a file of the caller's choosing.
    std::optional<std::filesystem::path> SaveScreenshotTo(const std::filesystem::path& file);

    int PixelWidth() const;
    int PixelHeight() const;
    // Pixels of the view per window unit: 2 on a doubled high-DPI screen.
    float PixelDensity() const;
    std::string RendererName() const;
    const RenderStats& SceneStats() const;
    const FrameTimings& Timings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
