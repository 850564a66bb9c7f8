#pragma once

// The game as `make run` builds it, on a manual clock and in-memory saves: the packaged
// database, looks, clips and theme, the game's scenes registered as the game registers them, and
// a new run's battle scene entered through the scene loader. The player's hands are the engine's
// input state, written as the platform writes it (keys by what they are, the mouse in window
// pixels), one frame at a time.

#include "data/DataManager.h"
#include "data/GameManager.h"
#include "dungeon/GridIndex.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/ui/Theme.h"
#include "support/Harness.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm {
class BattleScene;
class BattleUIController;
class DungeonManager;
} // namespace vm
namespace engine::ui {
class UiSystem;
class Window;
} // namespace engine::ui

namespace desktop_test {

// The packaged database, read once per test program.
std::shared_ptr<vm::DataManager> PackagedDatabase();

class DesktopGame {
public:
    // A window of `width` x `height` pixels.
    explicit DesktopGame(std::uint64_t seed = 12345, int width = 1920, int height = 1080);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    engine::Engine& engine() { return fixture_.engine(); }
    testing_support::LogCapture& log() { return fixture_.log(); }
    vm::GameManager& game() { return *game_; }
    engine::ui::UiSystem& ui();

    // A new fighter's run on the 0-based floor, entered as the town enters it (fresh: the
    // player takes the level's automatic first step), and its first turn settled.
    void EnterBattle(int level);
    vm::BattleScene& scene();
    vm::DungeonManager& manager();
    vm::BattleUIController& hud();
    // The start screen as the game opens on it, or the town as the start screen goes to it.
    void EnterStartScreen();
    void EnterTown();
    // The player's tile, and a move of the player (not a step) onto a tile of open ground: all
    // eight neighbours walkable and free.
    vm::GridIndex PlayerTile();
    void StandOnOpenGround();
    // Puts up to `count` monsters of the floor around the player, the first right beside it,
    // and gives the direction key that attacks that first one (None when there is no room).
    engine::KeyCode GatherMonsters(std::size_t count);

    // One frame of `seconds`, with what `events` writes into the input before it.
    void Frame(const std::function<void(engine::InputState&)>& events = {},
               float seconds = 1.0f / 60.0f);
    void Frames(int count);
    // Frames until `done` or `seconds` of game time have passed; false when it never was.
    bool RunUntil(const std::function<bool()>& done, float seconds);

    // A key pressed and released in one frame, as a quick tap between two frames arrives.
    void Tap(engine::KeyCode key);
    void Press(engine::KeyCode key);
    void Release(engine::KeyCode key);
    // The mouse: a press and release at a point (window pixels) in one frame, or apart.
    void Click(engine::Vector2 at);
    void MouseDown(engine::Vector2 at);
    void MouseUp(engine::Vector2 at);
    void Wheel(engine::Vector2 at, float turn);
    // The centre of an element (by object name, under the open interface) in window pixels.
    engine::Vector2 CentreOf(const std::string& objectName);

    // The window on top, or none; the names of the open windows' objects, bottom first.
    engine::ui::Window* TopWindow();
    std::vector<std::string> OpenWindowNames();

private:
    testing_support::EngineFixture fixture_;
    vm::GameManager* game_ = nullptr;
    std::shared_ptr<const engine::ui::Theme> theme_;
    int width_, height_;
};

} // namespace desktop_test
