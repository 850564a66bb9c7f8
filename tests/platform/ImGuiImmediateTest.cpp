// The immediate-mode GUI on a headless ImGui context: the menu's column takes the pointer and
// the keys (so the game gets neither), the rest of the screen stays the game's, and presses
// and typing come back from the controls.

#include "platform/ImGuiImmediate.h"

#include "engine/ImmediateGui.h"

#include <functional>
#include <gtest/gtest.h>
#include <imgui.h>
#include <memory>
#include <string>

namespace {

// Each test gets a fresh ImGui context with no window or renderer behind it. Tests feed input and
// draw through Frame, then look at the flags and text that the controls left in the members.
class ImGuiImmediateTest : public ::testing::Test {
public:
    ImGuiImmediateTest() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither loads nor saves imgui.ini, so no window state carries
        // over between runs.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        gui = std::make_unique<platform::ImGuiImmediate>();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Asking for the pixels makes ImGui build its font atlas. No renderer backend does that
        // here, and a frame cannot begin without it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~ImGuiImmediateTest() override {
        // Members are destroyed after this body has run, so gui is released by hand while the
        // context still exists.
        gui.reset();
        ImGui::DestroyContext();
    }

    // One frame with the pointer at `at` (pressed or not), drawing `draw`.
    void Frame(ImVec2 at, bool down, const std::function<void(engine::ImmediateGui&)>& draw) {
        ImGuiIO& io = ImGui::GetIO();
        // Input is set before NewFrame, which is where ImGui reads it for the frame.
        io.MousePos = at;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        draw(*gui);
        ImGui::Render();
    }
    // The menu's shape: a field and three buttons stacked in a screen-wide area.
    std::function<void(engine::ImmediateGui&)> Menu() {
        return [this](engine::ImmediateGui& g) {
            g.BeginArea({0, 0, 1280, 720});
            // The control call stands to the left of ||, so it is made in each frame even once the
            // flag is true. The other way round, the field would no longer be drawn after its
            // first change. The flag keeps its value until a test resets it.
            fieldChanged =
                g.TextField("code", text, {350, 100}, {25, std::nullopt, true}) || fieldChanged;
            firstPressed = g.Button("First", {350, 100}, {25, std::nullopt}) || firstPressed;
            g.Button("Second", {350, 100}, {25, engine::Color{1, 0, 0, 1}});
            g.Button("Third", {350, 100}, {25, std::nullopt});
            g.EndArea();
        };
    }
    // A button reacts to the pointer going down and then up over it, so a click takes three
    // frames: hovering, pressed, released.
    void Click(ImVec2 at, const std::function<void(engine::ImmediateGui&)>& draw) {
        Frame(at, false, draw);
        Frame(at, true, draw);
        Frame(at, false, draw);
    }

    std::unique_ptr<platform::ImGuiImmediate> gui;
    std::string text;
    bool fieldChanged = false;
    bool firstPressed = false;
};

TEST_F(ImGuiImmediateTest, TheMenuTakesThePointerOverItsControlsOnly) {
    EXPECT_EQ(gui->ScreenSize().x, 1280);
    EXPECT_EQ(gui->ScreenSize().y, 720);
    // ImGui decides what the pointer is over from windows laid out in earlier frames, so the
    // capture flag needs a few frames to settle. The point (175, 160) is midway across the
    // 350-wide column and below the 100-high field, on the first button.
    for (int i = 0; i < 3; ++i) {
        Frame({175, 160}, false, Menu());
    }
    EXPECT_TRUE(ImGui::GetIO().WantCaptureMouse) << "over a button of the menu";
    for (int i = 0; i < 3; ++i) {
        Frame({900, 400}, false, Menu());
    }
    EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse) << "the game's part of the screen";
    // Without the menu nothing is taken.
    for (int i = 0; i < 3; ++i) {
        Frame({175, 160}, false, [](engine::ImmediateGui&) {});
    }
    EXPECT_FALSE(ImGui::GetIO().WantCaptureMouse);
}

TEST_F(ImGuiImmediateTest, AClickPressesTheButtonUnderThePointerOnly) {
    Frame({175, 160}, false, Menu());
    Click({175, 160}, Menu());
    EXPECT_TRUE(firstPressed);
    firstPressed = false;
    // The same height as the first button, but x = 900 is well past the column's right edge at
    // 350.
    Click({900, 160}, Menu());
    EXPECT_FALSE(firstPressed);
}

TEST_F(ImGuiImmediateTest, TypingGoesIntoTheFieldAndTheKeysStayWithTheMenu) {
    Frame({175, 50}, false, Menu());
    Click({175, 50}, Menu());
    // The click before this gave the field the focus. The characters are only queued here and
    // reach the field in the frames that follow.
    ImGui::GetIO().AddInputCharactersUTF8("ab12");
    Frame({175, 50}, false, Menu());
    Frame({175, 50}, false, Menu());
    EXPECT_EQ(text, "ab12");
    EXPECT_TRUE(fieldChanged);
    EXPECT_TRUE(ImGui::GetIO().WantCaptureKeyboard) << "the player does not walk on the keys";
}

TEST_F(ImGuiImmediateTest, AButtonAtAFixedRectangleIsPressedThere) {
    bool pressed = false;
    auto panel = [&pressed](engine::ImmediateGui& g) {
        // The rectangle is x, y, width, height: its centre is (1215 + 50, 310 + 15) = (1265, 325).
        // Its bottom edge is at 340, so the later click at y = 360 misses it.
        pressed = g.ButtonAt({1215, 310, 100, 30}, "Show Pos") || pressed;
    };
    Frame({1265, 325}, false, panel);
    Click({1265, 325}, panel);
    EXPECT_TRUE(pressed);
    pressed = false;
    Click({1265, 360}, panel);
    EXPECT_FALSE(pressed);
}

} // namespace
