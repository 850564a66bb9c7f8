#pragma once

// The game as `make run` plays it, without a window: the packaged assets and database, the
// game's scenes registered by the game's own call, a game manager on in-memory saves, and
// frames played as the platform plays them: the frame's input events first, then the window's
// size for the interface and the camera, then one tick of the engine. Keys and the mouse go in
// as a person's do, one event a frame, the mouse in window pixels.

#include "data/DataManager.h"
#include "dungeon/GridIndex.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Services.h"
#include "support/Harness.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class AnalyticsSink;
class Engine;
class GameObject;
class MemoryAnalyticsSink;
} // namespace engine
namespace engine::ui {
class Label;
class Theme;
class Window;
} // namespace engine::ui
namespace vm {
class BattleScene;
class BattleUIController;
class DungeonManager;
class GameManager;
struct DungeonData;
} // namespace vm

namespace testing_support {

class GameScreen {
public:
    static constexpr float Frame = 1.0f / 60.0f;

    struct Options {
        int width = 1280;
        int height = 720;
        std::uint64_t seed = 12345;
    };

    GameScreen();
    explicit GameScreen(const Options& options);
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    engine::Engine& engine() { return *engine_; }
    vm::GameManager& game();
    LogCapture& log() { return log_; }
    engine::MemoryAnalyticsSink& analytics() { return *analytics_; }
    // What the game played on its speakers.
    engine::NullAudioOutput& audio() { return *audio_; }
    const engine::ui::Theme& theme() const { return *theme_; }

    // A new run of `job` on the 0-based `level`, entered as the town's job choice enters it:
    // the level prepared (then `arrange`d, where a test needs something placed), the battle
    // scene loaded through the loading scene, and played until the player's first turn is
    // open. Fails the test when it does not open within a minute of game time.
    vm::BattleScene& EnterNewRun(vm::DataManager::Job job, int level,
                                 const std::function<void(vm::DungeonData&)>& arrange = {});
    // The saved run entered again, as the town's resume does.
    vm::BattleScene& ResumeRun();
    // The town, as a change of scene enters it, played until it is built.
    void EnterTown();
    // The battle scene on screen, or none.
    vm::BattleScene* battle() const;
    vm::DungeonManager& dungeon() const;
    vm::BattleUIController& hud() const;

    // One frame of the platform with whatever `events` put into the input.
    void Step(const std::function<void(engine::InputState&)>& events = {});
    void Steps(int frames);
    void Play(float seconds);
    // Plays until `done`, at most `maxSeconds` of frames; false (and a failure) when it never
    // came.
    bool PlayUntil(const std::function<bool()>& done, float maxSeconds,
                   const std::string& what = "the awaited state");
    // Plays until the player may act again.
    bool PlayUntilReady(float maxSeconds = 30);

    // A key pressed in one frame and let go in the next.
    void Key(engine::KeyCode key);
    void KeyDown(engine::KeyCode key);
    void KeyUp(engine::KeyCode key);
    // The mouse, in window pixels: a move, a press, a release, and a click of the three.
    void MoveTo(engine::Vector2 pixel);
    void Press(engine::Vector2 pixel);
    void Release(engine::Vector2 pixel);
    void Click(engine::Vector2 pixel);
    // A press held for `seconds` (the desktop's long press), then let go.
    void LongPress(engine::Vector2 pixel, float seconds);
    // Turns of the wheel over `pixel` (up is positive).
    void Wheel(engine::Vector2 pixel, float notches);

    // Where things are on the window, in pixels: the centre of an interface element, and of
    // a tile of the battle's grid as the camera shows it.
    engine::Vector2 PixelOf(const engine::GameObject& element) const;
    engine::Vector2 PixelOfTile(vm::GridIndex tile) const;
    // The element under the scene's "GUI" (or any open object) of that name, or none.
    engine::GameObject* Find(const std::string& name) const;
    // The open window in front of the others (the one that takes the keys), or none.
    engine::ui::Window* TopWindow() const;
    // The name of the front window's object ("" for none), for messages.
    std::string TopWindowName() const;
    // Whether some open window is modal (the map and the HUD take nothing then).
    bool ModalOpen() const;

private:
    Options options_;
    LogCapture log_;
    RandomScope random_;
    std::filesystem::path previousRoot_;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics_;
    engine::NullAudioOutput* audio_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<const engine::ui::Theme> theme_;
    engine::Vector2 pointer_{0, 0};
};

// The text of the label of that object (or of the first label under it); "" for none.
std::string TextOf(const engine::GameObject* object);

} // namespace testing_support
