/*
 * Runs the window and the frame loop on SDL, or draws into a memory surface when offscreen. Run
 * takes a frame through fixed stages: events into the input state, sizes and interface settings,
 * the engine's tick, drawing, a screenshot if wanted, then present. Impl holds what the stages
 * share, above all the pixel size that UpdateSizes passes on to the pointer and the main camera.
 * PrepareScene and DrawScene do their part of a frame without the loop. The constructor builds the
 * drawing parts in order of dependence, and the destructor takes them down before the renderer and
 * SDL.
 */
#include "platform/SdlPlatform.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ImmediateGui.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/UiSystem.h"
#include "platform/FontLibrary.h"
#include "platform/ImGuiImmediate.h"
#include "platform/ImGuiLayer.h"
#include "platform/LinuxDevice.h"
#include "platform/PngWriter.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlInput.h"
#include "platform/TextRenderer.h"
#include "platform/UiRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Local time down to the millisecond, with fixed widths so that names sort by time: 7:05:02.045 on
// 9 March 2024 gives 20240309-070502-045. The milliseconds keep two screenshots within one second
// apart.
std::string Stamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms));
    return buffer;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(std::llround(p * static_cast<double>(values.size() - 1)));
    return values[std::min(index, values.size() - 1)];
}

} // namespace

// State behind SdlPlatform. Offscreen, window, imgui and immediate stay null, so code that uses
// them tests for that first.
struct SdlPlatform::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // offscreen target
    SDL_Renderer* renderer = nullptr;
    // Whether the renderer really waits for the display, as it reports itself; Run paces the loop
    // when it does not.
    bool vsync = false;
    bool ttf = false;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<ImGuiLayer> imgui;
    std::unique_ptr<ImGuiImmediate> immediate;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<UiTextMeasurer> uiMeasurer;
    engine::ui::DrawList uiList;
    int pixelWidth = 1, pixelHeight = 1;
    PointerScale pointer;
    bool quit = false;
    // Set by F12 while events are read and served by Run after the frame is drawn, when there is a
    // picture to read.
    bool screenshotWanted = false;
    FrameTimings timings;
    // Set as Impl is built, at the start of the constructor: the zero point of the startup marks.
    Clock::time_point created = Clock::now();

    // Reads the drawable size anew and hands it to the pointer scale and the main camera. The
    // pointer scale is pixels per window unit: 2560 pixels across a window 1280 wide give 2, so a
    // mouse at 100 maps to pixel 200. Without a window the scale stays 1.
    void UpdateSizes() {
        if (renderer != nullptr) {
            SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight);
        }
        pointer.pixelWidth = pixelWidth;
        pointer.pixelHeight = pixelHeight;
        if (window != nullptr) {
            int w = 1, h = 1;
            SDL_GetWindowSize(window, &w, &h);
            pointer.x = w > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(w) : 1.0f;
            pointer.y = h > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(h) : 1.0f;
        }
        if (engine::Camera* camera = engine::Camera::main()) {
            camera->SetPixelSize(pixelWidth, pixelHeight);
        }
    }

    void ToggleFullscreen() {
        if (window == nullptr) {
            return;
        }
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_Rect screen{};
        if (!full) {
            // The window itself takes the screen's place and size first: where no window
            // manager answers the request, the picture would be laid out for the screen but
            // shown in the window as it was (a resized one kept its size).
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_GetWindowSize(window, &windowed.w, &windowed.h);
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0) {
                SDL_SetWindowPosition(window, screen.x, screen.y);
                SDL_SetWindowSize(window, screen.w, screen.h);
            }
        }
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            engine::Debug::LogWarning(std::string("Window: fullscreen toggle failed: ") +
                                      SDL_GetError());
        }
        // A window that started fullscreen has no remembered size; windowed is still zero then and
        // is not applied. The restore follows the switch because it is the ordinary window that
        // has to take the size.
        if (full && windowed.w > 0 && windowed.h > 0) {
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        }
        UpdateSizes();
    }
    // Where and how large the window was before it went fullscreen.
    SDL_Rect windowed{};

    void PumpEvents() {
        auto& input = engine::Input::State();
        // Opens the new frame of input before the events are applied to it.
        input.BeginFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                quit = true;
                // Goes on emptying the queue; Run sees the flag at the top of its loop, after this
                // frame is finished.
                continue;
            }
            // Auto-repeats are passed over here, so holding F11 does not flip the window back and
            // forth. The shortcuts skip the rest of the loop, so neither ImGui nor the game sees
            // these presses.
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                SDL_Scancode code = event.key.keysym.scancode;
                bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                if (code == SDL_SCANCODE_F11 ||
                    (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
                    ToggleFullscreen();
                    continue;
                }
                if (code == SDL_SCANCODE_F12) {
                    screenshotWanted = true;
                    continue;
                }
            }
            // ImGui is asked first, and what it takes is kept from the game, releases aside.
            bool taken = imgui != nullptr && imgui->ProcessEvent(event);
            // A release always reaches the game, or a key pressed before ImGui took the focus
            // would stay down.
            bool release = event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONUP;
            if (!taken || release) {
                ApplyEvent(event, input, pointer);
            }
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateSizes();
            }
        }
        // Asked after the queue is empty, so the answer takes in this frame's events.
        if (imgui != nullptr) {
            input.SetPointerOverUI(imgui->WantsMouse());
        }
    }

    // The interface learns the window's size, the fonts' widths and whether the developer
    // menu has the pointer; the measurer is lent for the frame only, as it dies with us.
    engine::ui::UiSystem* SyncUi(engine::Engine& engine) {
        auto* system = engine.GetSystem<engine::ui::UiSystem>();
        if (system != nullptr) {
            system->SetScreen(pixelWidth, pixelHeight);
            system->SetTextMeasurer(uiMeasurer.get());
            system->events().externalPointerOver = imgui != nullptr && imgui->WantsMouse();
        }
        return system;
    }

    // Draws back to front: scene, interface, then the developer menu. It leaves presenting to Run,
    // so the finished picture can still be read.
    void Render(engine::Engine& engine, bool withGui) {
        // Repeated although Run did it before the tick: DrawScene comes here without Run, and a
        // camera that became the main one during the tick needs the size too.
        UpdateSizes();
        scene->Draw(engine::Camera::main(), pixelWidth, pixelHeight, engine.clock().time);
        if (engine::ui::UiSystem* system = SyncUi(engine)) {
            system->BuildDrawList(uiList);
            ui->Draw(uiList);
            // The loan ends only after the list is built and drawn. Run's call to SyncUi lends the
            // measurer for the tick as well, and this takes it back.
            system->SetTextMeasurer(nullptr);
        }
        if (withGui && imgui != nullptr) {
            imgui->BeginFrame();
            // The drawing target is lent for this block, so OnGUI code called by DrawGUI has
            // somewhere to draw.
            engine::ImmediateGui::Scope lend(*immediate);
            engine.DrawGUI();
            imgui->EndFrame();
        }
    }
};

// Scales a 1920 by 1080 layout until its smallest font is readablePixels high. A font of 24 with 9
// readable pixels gives 0.375, so 720 by 405. Taking off 0.01 before rounding up keeps a float
// error just above a whole number from adding a pixel. A font size of zero or less leaves the full
// layout size.
PixelSize SmallestReadableSize(float smallestFont, float readablePixels) {
    const float scale = smallestFont > 0 ? readablePixels / smallestFont : 1;
    return {static_cast<int>(std::ceil(1920 * scale - 0.01f)),
            static_cast<int>(std::ceil(1080 * scale - 0.01f))};
}

SdlPlatform::SdlPlatform(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.options = options;
    engine::Input::State().SetDirectionKeys(GameDirectionKeys());
    // SDL reads this hint when a texture is created, so it is set before the text and interface
    // renderers exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (options.offscreen) {
        // No subsystem is started: a software renderer on a surface needs no display.
        if (SDL_Init(0) != 0) {
            throw PlatformError(std::string("SDL cannot start: ") + SDL_GetError());
        }
        m.surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
        m.renderer = m.surface != nullptr ? SDL_CreateSoftwareRenderer(m.surface) : nullptr;
        if (m.renderer == nullptr) {
            std::string error = SDL_GetError();
            SDL_Quit();
            throw PlatformError("cannot draw offscreen: " + error);
        }
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            throw PlatformError(std::string("SDL video cannot start: ") + SDL_GetError());
        }
        MarkStartup("video");
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (m.window == nullptr) {
            // The message is copied before the cleanup, which could overwrite SDL's error. The
            // destructor does not run for an object whose constructor throws, so the teardown is
            // done here.
            std::string error = SDL_GetError();
            SDL_Quit();
            throw PlatformError("cannot open the window: " + error);
        }
        SDL_SetWindowMinimumSize(m.window, 1, 1);
        Uint32 rendererFlags =
            SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        m.renderer = SDL_CreateRenderer(m.window, -1, rendererFlags);
        // Software drawing is slower but still gives a picture, so the constructor throws only
        // when this fails as well.
        if (m.renderer == nullptr) {
            engine::Debug::LogWarning(std::string("Window: no accelerated renderer (") +
                                      SDL_GetError() + "), drawing in software");
            m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (m.renderer == nullptr) {
            std::string error = SDL_GetError();
            SDL_DestroyWindow(m.window);
            SDL_Quit();
            throw PlatformError("cannot draw into the window: " + error);
        }
        MarkStartup("window and renderer");
        // Asks what the renderer got, not what the options wanted: a driver may refuse vsync, and
        // the software fallback does not request it.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(m.renderer, &info);
        m.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    // Needs the renderer, since the minimum is given in pixels and converted by the drawable's
    // density.
    SetMinimumSize({options.minimumPixelWidth, options.minimumPixelHeight});
    // Not fatal: the program goes on after the error, and the ttf flag keeps the destructor from
    // calling TTF_Quit without a matching start.
    if (TTF_Init() != 0) {
        engine::Debug::LogError(std::string("Fonts: SDL_ttf cannot start: ") + TTF_GetError());
    } else {
        m.ttf = true;
    }
    // Later parts hold references to earlier ones: the text renderer to the fonts, the scene and
    // interface renderers to the text renderer. A new part belongs after whatever it refers to.
    m.fonts = std::make_unique<FontLibrary>();
    m.text = std::make_unique<TextRenderer>(m.renderer, *m.fonts);
    m.scene = std::make_unique<SceneRenderer>(m.renderer, *m.text);
    m.ui = std::make_unique<UiRenderer>(m.renderer, *m.text);
    m.uiMeasurer = std::make_unique<UiTextMeasurer>(*m.fonts);
    MarkStartup("fonts");
    if (m.window != nullptr) {
        m.imgui = std::make_unique<ImGuiLayer>(m.window, m.renderer);
        m.immediate = std::make_unique<ImGuiImmediate>();
        MarkStartup("imgui");
    }
    m.UpdateSizes();
}

SdlPlatform::~SdlPlatform() {
    Impl& m = *impl_;
    // Users go before what they use: the interface and scene renderers before the text renderer,
    // that before the fonts. The fonts must be closed before TTF_Quit, and what draws through the
    // SDL renderer goes before it is destroyed.
    m.immediate.reset();
    m.imgui.reset();
    m.ui.reset();
    m.uiMeasurer.reset();
    m.scene.reset();
    m.text.reset();
    m.fonts.reset();
    if (m.ttf) {
        TTF_Quit();
    }
    // Offscreen, the renderer draws into the surface, so the surface is freed after it.
    SDL_DestroyRenderer(m.renderer);
    if (m.surface != nullptr) {
        SDL_FreeSurface(m.surface);
    }
    if (m.window != nullptr) {
        SDL_DestroyWindow(m.window);
    }
    SDL_Quit();
}

void SdlPlatform::SetMinimumSize(PixelSize pixels) {
    Impl& m = *impl_;
    if (m.window == nullptr) {
        return;
    }
    // The minimum is in window units; a high-DPI drawable holds more pixels per unit.
    int w = 1, h = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(m.window, &w, &h);
    SDL_GetRendererOutputSize(m.renderer, &pw, &ph);
    // With 2560 pixels across 1280 units the density is 2, and a minimum of 960 pixels becomes 480
    // units. Rounding up below keeps the window from ending a pixel short. The width's density
    // serves for the height too.
    const float density = w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    SDL_SetWindowMinimumSize(
        m.window, static_cast<int>(std::ceil(static_cast<float>(pixels.width) / density)),
        static_cast<int>(std::ceil(static_cast<float>(pixels.height) / density)));
}

// Takes effect at the top of Run's loop, so a frame under way is still finished and shown. Nothing
// clears the flag: set before Run, it makes Run return without a frame.
void SdlPlatform::RequestQuit() {
    impl_->quit = true;
}

// Records the time since the platform was created, not since the previous mark; the cost of one
// stage is the difference between two neighbours.
void SdlPlatform::MarkStartup(std::string what) {
    impl_->timings.startup.emplace_back(std::move(what),
                                        Milliseconds(Clock::now() - impl_->created));
}

int SdlPlatform::Run(engine::Engine& engine, const RunOptions& options) {
    Impl& m = *impl_;
    constexpr double FrameSeconds = 1.0 / 60.0;
    constexpr float LongestStep = 0.25f; // a stall (a dragged window) is not a jump in game time
    auto last = Clock::now();
    for (long long frame = 0; !m.quit; ++frame) {
        auto begin = Clock::now();
        // The first frame has no predecessor to measure from and gets a nominal 1/60 s. After a
        // stall of 2 s the engine advances 0.25 s.
        float dt =
            frame == 0
                ? static_cast<float>(FrameSeconds)
                : std::min(static_cast<float>(std::chrono::duration<double>(begin - last).count()),
                           LongestStep);
        last = begin;
        // Input comes first so that this tick sees it. Sizes and interface follow, so the game's
        // update works with the window as it is now.
        m.PumpEvents();
        m.UpdateSizes();
        m.SyncUi(engine);
        engine.Tick(dt);
        if (frame == 0) {
            MarkStartup("first update");
        }
        m.Render(engine, true);
        // The frame number counts from 0. The picture is read before presenting, after which the
        // back buffer's content is no longer guaranteed.
        if (m.screenshotWanted || frame == options.screenshotAtFrame) {
            m.screenshotWanted = false;
            SaveScreenshot();
        }
        // Stops before present and the pacing sleep, so waiting for the display does not count as
        // work; a screenshot taken in this frame does.
        m.timings.frameCpuMs.push_back(Milliseconds(Clock::now() - begin));
        if (frame == 0) {
            MarkStartup("first drawing");
        }
        if (m.window != nullptr) {
            SDL_RenderPresent(m.renderer);
        }
        if (frame == 0) {
            // Measured from the caller's own start time, so it includes what ran before the
            // platform existed, unlike the marks.
            m.timings.startToFirstFrameMs = Milliseconds(Clock::now() - options.started);
            MarkStartup("first frame");
            if (options.logTimings) {
                std::printf("timing: start to first frame %.1f ms (renderer %s); from the "
                            "platform's start:",
                            m.timings.startToFirstFrameMs, RendererName().c_str());
                for (const auto& [what, ms] : m.timings.startup) {
                    std::printf(" %s %.1f,", what.c_str(), ms);
                }
                std::printf(" ms\n");
            }
            // Runs once the first picture has been presented, so slow work here does not delay it.
            // Its duration does go into the next step, up to LongestStep.
            if (options.afterFirstFrame) {
                options.afterFirstFrame();
            }
        }
        // A limit of 3 ends after frames 0, 1 and 2; zero or less runs until quit. Leaving here
        // skips a last, pointless sleep.
        if (options.frames > 0 && frame + 1 >= options.frames) {
            break;
        }
        if (!m.vsync) {
            // Without vsync the loop would spin: hold it near 60 frames a second.
            auto next = begin + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(FrameSeconds));
            // The target counts from the frame's beginning, so work done is taken off: after 5 ms
            // it sleeps about 11.7 ms, and a frame already over its time goes straight on.
            std::this_thread::sleep_until(next);
        }
    }
    // The summary leaves out the first ten frames but keeps at least one: 100 frames leave 90, and
    // 3 frames leave the last. The empty test matters because size() - 1 would wrap around at
    // zero.
    if (options.logTimings && !m.timings.frameCpuMs.empty()) {
        // The first frames build the scene and fill the caches; the steady state is after them.
        std::vector<double> steady(m.timings.frameCpuMs.begin() +
                                       std::min<std::size_t>(10, m.timings.frameCpuMs.size() - 1),
                                   m.timings.frameCpuMs.end());
        double mean =
            std::accumulate(steady.begin(), steady.end(), 0.0) / static_cast<double>(steady.size());
        const RenderStats& s = SceneStats();
        std::printf(
            "timing: %zu frames, frame CPU mean %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms "
            "(first frame %.1f ms); %zu looks, %zu in view, %zu triangles, %zu labels, %zu "
            "batches\n",
            m.timings.frameCpuMs.size(), mean, Percentile(steady, 0.5), Percentile(steady, 0.95),
            *std::max_element(steady.begin(), steady.end()), m.timings.frameCpuMs.front(), s.looks,
            s.drawn, s.triangles, s.labels, s.batches);
    }
    return 0;
}

// Does the CPU half of scene drawing alone, at the current size and game time; nothing is sent to
// the renderer.
void SdlPlatform::PrepareScene(engine::Engine& engine) {
    impl_->UpdateSizes();
    impl_->scene->Prepare(engine::Camera::main(), impl_->pixelWidth, impl_->pixelHeight,
                          engine.clock().time);
}

// Draws scene and interface without the developer menu. It neither ticks the engine nor presents,
// so ReadPixel and SaveScreenshotTo can read the result afterwards.
void SdlPlatform::DrawScene(engine::Engine& engine) {
    impl_->Render(engine, false);
}

engine::Color SdlPlatform::ReadPixel(int x, int y) {
    // Starts black, which is what a position outside the picture returns, since SDL then writes
    // nothing.
    std::uint8_t rgb[3] = {0, 0, 0};
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(impl_->renderer, &one, SDL_PIXELFORMAT_RGB24, rgb, 3);
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1};
}

std::optional<std::filesystem::path> SdlPlatform::SaveScreenshot() {
    return SaveScreenshotTo(UserDataFolder() / ("Screenshot-" + Stamp() + ".png"));
}

std::optional<std::filesystem::path>
SdlPlatform::SaveScreenshotTo(const std::filesystem::path& file) {
    Impl& m = *impl_;
    // Uses the size from the last UpdateSizes. Rows are packed without padding, so a picture 1280
    // wide has a stride of 3840 bytes, and WritePng is given the same stride.
    int w = m.pixelWidth, h = m.pixelHeight;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) !=
        0) {
        engine::Debug::LogError(std::string("Screenshot: cannot read the picture: ") +
                                SDL_GetError());
        return std::nullopt;
    }
    std::string error;
    if (!WritePng(file, w, h, pixels.data(), static_cast<std::size_t>(w) * 3, &error)) {
        engine::Debug::LogError("Screenshot: " + error);
        return std::nullopt;
    }
    engine::Debug::Log("Screenshot saved: " + file.string());
    return file;
}

int SdlPlatform::PixelWidth() const {
    return impl_->pixelWidth;
}
int SdlPlatform::PixelHeight() const {
    return impl_->pixelHeight;
}
// Pixels per window unit, measured across; 1 when offscreen.
float SdlPlatform::PixelDensity() const {
    return impl_->pointer.x;
}

std::string SdlPlatform::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return std::string(info.name) + (impl_->vsync ? ", vsync" : "");
}

const RenderStats& SdlPlatform::SceneStats() const {
    return impl_->scene->stats();
}
const FrameTimings& SdlPlatform::Timings() const {
    return impl_->timings;
}

} // namespace platform
