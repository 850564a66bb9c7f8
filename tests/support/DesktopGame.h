#pragma once

// The desktop's hands on the game as `make run` builds it (support/GameScreen): keys by what
// they are and the mouse in window pixels, with the quick taps and clicks a desk makes (press
// and release in one frame), and the arrangements the key table's rows start from.

#include "data/DataManager.h"
#include "data/GameManager.h"
#include "dungeon/GridIndex.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "support/GameScreen.h"

#include <cstdint>
#include <functional>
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

class DesktopGame {
public:
    // A window of `width` x `height` pixels.
    explicit DesktopGame(std::uint64_t seed = 12345, int width = 1920, int height = 1080);
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    testing_support::GameScreen& screen() { return screen_; }
    engine::Engine& engine() { return screen_.engine(); }
    testing_support::LogCapture& log() { return screen_.log(); }
    vm::GameManager& game() { return screen_.game(); }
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

    // One frame, with what `events` writes into the input before it.
    void Frame(const std::function<void(engine::InputState&)>& events = {});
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
    engine::ui::Window* TopWindow() { return screen_.TopWindow(); }
    std::vector<std::string> OpenWindowNames();

private:
    testing_support::GameScreen screen_;
};

} // namespace desktop_test
