/*
 * Drives a GameScreen as a person at a desk would. Each input helper hands Frame a small lambda,
 * which GameScreen::Step runs on the input state before ticking the engine once, so everything one
 * lambda writes reaches the game in the same tick. The battle helpers go through manager(), which
 * throws until a battle scene is up, so EnterBattle comes first. The helpers that rearrange the
 * floor place characters with SetIndex and then play two frames.
 */
#include "support/DesktopGame.h"

#include "actors/RoguelikeMovementController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/DatabaseLoader.h"
#include "data/ItemData.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/Looks.h"
#include "platform/OpenSslCipher.h"
#include "ui/BattleScene.h"
#include "ui/GameScenes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace desktop_test {

// Options is filled by position as width, height, seed, which is not the order of the parameters.
DesktopGame::DesktopGame(std::uint64_t seed, int width, int height)
    : screen_(testing_support::GameScreen::Options{width, height, seed}) {}

engine::ui::UiSystem& DesktopGame::ui() {
    return engine::ui::UiSystem::Of(engine());
}

// A scene that never loads throws out of EnterNewRun; a first turn that does not open in time is
// only recorded as a test failure, and control still returns here.
void DesktopGame::EnterBattle(int level) {
    screen_.EnterNewRun(vm::DataManager::Job::FIGHTER, level);
}

void DesktopGame::EnterStartScreen() {
    engine().scenes().LoadScene("StartScene");
    Frames(2);
}

void DesktopGame::EnterTown() {
    // Set before the scene change, so the flag already holds while the town is built.
    game().SetDisclaimerAccepted(true);
    screen_.EnterTown();
}

vm::GridIndex DesktopGame::PlayerTile() {
    return manager()
        .player()
        ->GetComponent<vm::RoguelikeMovementController>()
        ->currentNode()
        ->Index();
}

// Searches squares of growing radius around the player and takes the first tile that passes: the
// nearest by the larger of the two axis distances, then the lowest x, then the lowest y. Radius 0
// tests the player's own tile.
void DesktopGame::StandOnOpenGround() {
    vm::DungeonManager& dm = manager();
    auto& grid = *dm.mapController;
    const vm::GridIndex from = PlayerTile();
    // Tests the whole 3 by 3 block. A null node counts as closed, and the player's present tile
    // counts as open even when IsWalkable refuses it.
    auto open = [&grid, from](vm::GridIndex at) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const vm::GridIndex tile{at.x + dx, at.y + dy};
                vm::PathNode* node = grid.PathNodeIndex(tile);
                if (node == nullptr || !(node->IsWalkable() || tile == from)) {
                    return false;
                }
            }
        }
        return true;
    };
    // A radius one less than the longer side reaches every tile from any start: on a 40 by 30
    // floor, radius 39 spans column 0 to column 39.
    for (int radius = 0; radius < std::max(grid.width(), grid.height()); ++radius) {
        for (int x = from.x - radius; x <= from.x + radius; ++x) {
            for (int y = from.y - radius; y <= from.y + radius; ++y) {
                if (open({x, y})) {
                    dm.player()->GetComponent<vm::RoguelikeMovementController>()->SetIndex(
                        {x, y}, false, 0, 0);
                    dm.CheckPlayerNearBy();
                    Frames(2);
                    return;
                }
            }
        }
    }
    throw std::runtime_error("the floor has no open ground");
}

vm::BattleScene& DesktopGame::scene() {
    vm::BattleScene* s = screen_.battle();
    if (s == nullptr) {
        throw std::logic_error("no battle scene");
    }
    return *s;
}

vm::DungeonManager& DesktopGame::manager() {
    return screen_.dungeon();
}

vm::BattleUIController& DesktopGame::hud() {
    return screen_.hud();
}

// Each live monster takes the first walkable spot in table order. The table is scanned from its
// start every time, so keeping two monsters off one tile rests on IsWalkable turning false once a
// monster stands there.
engine::KeyCode DesktopGame::GatherMonsters(std::size_t count) {
    vm::DungeonManager& dm = manager();
    auto& grid = *dm.mapController;
    const vm::GridIndex at =
        dm.player()->GetComponent<vm::RoguelikeMovementController>()->currentNode()->Index();
    // Only the four side tiles carry a key, the direction from the player to that spot: with the
    // player on (5, 5), a monster on (6, 5) gives L.
    const struct {
        vm::GridIndex offset;
        engine::KeyCode key;
    } spots[] = {{{1, 0}, engine::KeyCode::L},     {{-1, 0}, engine::KeyCode::H},
                 {{0, 1}, engine::KeyCode::K},     {{0, -1}, engine::KeyCode::J},
                 {{2, 0}, engine::KeyCode::None},  {{-2, 0}, engine::KeyCode::None},
                 {{0, 2}, engine::KeyCode::None},  {{0, -2}, engine::KeyCode::None},
                 {{2, 2}, engine::KeyCode::None},  {{-2, -2}, engine::KeyCode::None},
                 {{2, -2}, engine::KeyCode::None}, {{-2, 2}, engine::KeyCode::None}};
    engine::KeyCode attack = engine::KeyCode::None;
    std::size_t placed = 0;
    for (const auto& member : dm.enemies) {
        engine::GameObject* monster = member.Get();
        if (monster == nullptr || placed >= count) {
            continue;
        }
        for (const auto& spot : spots) {
            const vm::GridIndex tile{at.x + spot.offset.x, at.y + spot.offset.y};
            vm::PathNode* node = grid.PathNodeIndex(tile);
            if (node == nullptr || !node->IsWalkable()) {
                continue;
            }
            // While placed is 0 this holds for every monster, so with all four sides blocked none
            // is moved and None is returned.
            if (placed == 0 && spot.key == engine::KeyCode::None) {
                continue; // the first stands beside the player
            }
            monster->GetComponent<vm::RoguelikeMovementController>()->SetIndex(tile, false, 0, 0);
            if (placed == 0) {
                attack = spot.key;
            }
            ++placed;
            break;
        }
    }
    Frames(2);
    return attack;
}

void DesktopGame::Frame(const std::function<void(engine::InputState&)>& events) {
    screen_.Step(events);
}

void DesktopGame::Frames(int count) {
    screen_.Steps(count);
}

// Checks before each frame and once more after the last, so 0.04 s plays at most three frames and
// zero seconds still checks once. Running out of time only returns false, where
// GameScreen::PlayUntil also fails the test.
bool DesktopGame::RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += testing_support::GameScreen::Frame) {
        if (done()) {
            return true;
        }
        Frame();
    }
    return done();
}

void DesktopGame::Tap(engine::KeyCode key) {
    Frame([key](engine::InputState& in) {
        in.KeyPressed(key);
        in.KeyReleased(key);
    });
}

void DesktopGame::Press(engine::KeyCode key) {
    Frame([key](engine::InputState& in) { in.KeyPressed(key); });
}

void DesktopGame::Release(engine::KeyCode key) {
    Frame([key](engine::InputState& in) { in.KeyReleased(key); });
}

void DesktopGame::Click(engine::Vector2 at) {
    Frame([at](engine::InputState& in) {
        in.PointerMoved(at);
        in.PointerPressed(0, at);
        in.PointerReleased(0, at);
    });
}

void DesktopGame::MouseDown(engine::Vector2 at) {
    Frame([at](engine::InputState& in) {
        in.PointerMoved(at);
        in.PointerPressed(0, at);
    });
}

void DesktopGame::MouseUp(engine::Vector2 at) {
    Frame([at](engine::InputState& in) { in.PointerReleased(0, at); });
}

// Moves the pointer on every call, since no last position is kept here.
void DesktopGame::Wheel(engine::Vector2 at, float turn) {
    Frame([at, turn](engine::InputState& in) {
        in.PointerMoved(at);
        in.Scrolled({0, turn});
    });
}

// A missing element records a failure without stopping the test, which goes on with a default
// point; an element without a RectTransform throws in PixelOf.
engine::Vector2 DesktopGame::CentreOf(const std::string& objectName) {
    engine::GameObject* object = screen_.Find(objectName);
    if (object == nullptr) {
        ADD_FAILURE() << "no element named " << objectName;
        return {};
    }
    return screen_.PixelOf(*object);
}

std::vector<std::string> DesktopGame::OpenWindowNames() {
    // As the next frame's interface sees them.
    ui().Layout();
    // Keeps the order of OpenWindows, so the last name belongs to the window TopWindow returns.
    std::vector<std::string> names;
    for (engine::ui::Window* window : ui().OpenWindows()) {
        names.push_back(window->gameObject().name);
    }
    return names;
}

} // namespace desktop_test
