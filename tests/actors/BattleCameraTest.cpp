/*
 * Sets a following camera over a grid of 7 by 5 tiles with the player in the middle, then checks
 * where the camera stands and which tiles taps select. The fixture wires the camera's tile
 * callback to `selected`, and Tap feeds the pointer a press and a release over two frames. PixelOf
 * turns a tile into the window pixel to tap, so a tap passes through the same camera that has to
 * find the tile again.
 */
#include "actors/RoguelikeCameraController.h"
#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "dungeon/PathNode.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "support/CombatFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using engine::Vector3;
using vm::RoguelikeCameraController;

class BattleCamera : public CombatScene {
public:
    BattleCamera() {
        Build({".......", ".......", ".......", ".......", "......."});
        player = &PutPlayer(3, 2);
        engine::GameObject& object = engine().CreateObject("Camera");
        object.tag = "MainCamera";
        camera = &object.AddComponent<engine::Camera>();
        // A fixed view size and window size make the pixels of the tiles the same on every run.
        camera->orthographicSize = 3;
        camera->SetPixelSize(1920, 1080);
        follow = &object.AddComponent<RoguelikeCameraController>();
        follow->cameraTarget = player;
        follow->offset = {0, 10, 0};
        follow->selectTile = [this](vm::PathNode& tile) {
            selected.push_back(tile.Index());
        };
        // The camera takes its place over the target in this frame; the tests compare positions
        // straight away.
        clock().Step();
    }

    Vector3 Expected() const { return player->transform().position() + follow->offset; }
    Vector3 At() const { return follow->transform().position(); }

    // A press and release of the primary button at a window pixel, one frame each.
    void Tap(engine::Vector2 pixel) {
        engine::InputState& input = engine::Input::State();
        input.PointerMoved(pixel);
        input.PointerPressed(0, pixel);
        clock().Step();
        // Closes the frame of the press, so that the release below arrives as input of the next
        // one.
        input.BeginFrame();
        input.PointerReleased(0, pixel);
        clock().Step();
        input.BeginFrame();
    }
    engine::Vector2 PixelOf(int x, int y) const {
        // Depends on where the camera stands now, so work it out just before the tap. The depth in
        // z is not needed.
        Vector3 p = camera->WorldToScreenPoint(Node(x, y).TilePosition());
        return {p.x, p.y};
    }

    engine::GameObject* player = nullptr;
    engine::Camera* camera = nullptr;
    RoguelikeCameraController* follow = nullptr;
    std::vector<vm::GridIndex> selected;
};

TEST_F(BattleCamera, FollowsTheTargetAndShakesAroundWhereTheShakeBegan) {
    EXPECT_EQ(At(), Expected());
    const Vector3 began = At();
    follow->Shake(0.5f);
    // The target leaves during the shake, and the camera must still stay within shakeAmount of
    // where it began instead of following.
    player->transform().SetPosition(player->transform().position() + Vector3{2, 0, 0});
    bool moved = false;
    // 20 frames of 1/60 s are about 0.33 s, still inside the shake of 0.5 s; the 0.3 s added later
    // take it past the end.
    for (int frame = 0; frame < 20; ++frame) {
        clock().Step(1.0f / 60.0f);
        Vector3 d = At() - began;
        EXPECT_LE(d.magnitude(), follow->shakeAmount + 1e-5f) << "frame " << frame;
        // A camera that stood still would also keep within the limit, so at least one frame must
        // show movement.
        moved = moved || d.magnitude() > 0;
    }
    EXPECT_TRUE(moved);
    clock().Advance(0.3f);
    EXPECT_EQ(At(), Expected()) << "the follow takes over when the shake ends";

    // A shake of 0.01 s is over after one frame.
    follow->Shake(0.01f);
    clock().Step(1.0f / 60.0f);
    // The first frame, about 0.017 s, outlasts the shake; the second lets the follow put the
    // camera back.
    clock().Step(1.0f / 60.0f);
    EXPECT_EQ(At(), Expected());
}

TEST_F(BattleCamera, ATapOnTheMapSelectsItsTileAndATapOnTheHudDoesNot) {
    Tap(PixelOf(5, 3));
    Tap(PixelOf(3, 2)); // the player's own tile
    EXPECT_EQ(selected, (std::vector<vm::GridIndex>{{5, 3}, {3, 2}}));

    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/ui.json");
    std::stringstream text;
    text << in.rdbuf();
    engine::ui::Theme theme = engine::ui::Theme::Parse(text.str());
    // Attached after the first two taps, which therefore met no HUD.
    auto& hud = vm::BattleUIController::Attach({.theme = &theme, .player = player});
    clock().Step();
    // Only the taps made with the HUD on screen count from here.
    selected.clear();
    auto& ui = engine::ui::UiSystem::Of(engine());
    auto* pad = hud.FindActionButton(vm::BattleUIController::MoveDirection::UP);
    engine::ui::Rect r = pad->GetComponent<engine::ui::RectTransform>()->rect();
    // The rectangle is in the UI's own units, while Tap takes window pixels, hence the scale.
    engine::Vector2 centre{(r.x + r.width / 2) * ui.scale(), (r.y + r.height / 2) * ui.scale()};
    Tap(centre);
    EXPECT_TRUE(selected.empty()) << "the pad took the tap";
    // With the HUD still up, a tap beside its controls must reach the map.
    Tap(PixelOf(3, 2));
    EXPECT_EQ(selected.size(), 1u);
}

} // namespace
