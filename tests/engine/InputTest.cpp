#include "engine/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Direction8;
using engine::InputState;
using engine::KeyCode;

TEST(InputDirections, KeypadAndViKeysNameTheEightSteps) {
    struct Case {
        KeyCode keypad, vi;
        Direction8 direction;
        float dx, dy;
    };
    const Case cases[] = {
        {KeyCode::Keypad8, KeyCode::K, Direction8::Up, 0, 1},
        {KeyCode::Keypad9, KeyCode::U, Direction8::UpRight, 1, 1},
        {KeyCode::Keypad6, KeyCode::L, Direction8::Right, 1, 0},
        {KeyCode::Keypad3, KeyCode::N, Direction8::DownRight, 1, -1},
        {KeyCode::Keypad2, KeyCode::J, Direction8::Down, 0, -1},
        {KeyCode::Keypad1, KeyCode::B, Direction8::DownLeft, -1, -1},
        {KeyCode::Keypad4, KeyCode::H, Direction8::Left, -1, 0},
        {KeyCode::Keypad7, KeyCode::Y, Direction8::UpLeft, -1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::DirectionOfKey(c.keypad), c.direction);
        EXPECT_EQ(engine::DirectionOfKey(c.vi), c.direction);
        EXPECT_EQ(engine::StepOfDirection(c.direction), (engine::Vector2{c.dx, c.dy}));
    }
    for (KeyCode other :
         {KeyCode::Keypad5, KeyCode::Keypad0, KeyCode::UpArrow, KeyCode::A, KeyCode::Alpha8}) {
        EXPECT_EQ(engine::DirectionOfKey(other), Direction8::None);
    }
    EXPECT_EQ(engine::StepOfDirection(Direction8::None), (engine::Vector2{0, 0}));
}

TEST(InputKeys, APressIsDownForOneFrameHeldUntilReleased) {
    InputState input;
    input.KeyPressed(KeyCode::Space);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.BeginFrame();
    input.KeyPressed(KeyCode::Space); // key repeat
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.BeginFrame();
    input.KeyReleased(KeyCode::Space);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    // Pressed and released between two frames: seen down and up in the same frame.
    input.BeginFrame();
    input.KeyPressed(KeyCode::Return);
    input.KeyReleased(KeyCode::Return);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(input.GetKey(KeyCode::Return));
    // A release with no press is nothing.
    input.BeginFrame();
    input.KeyReleased(KeyCode::Tab);
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Tab));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
}

TEST(InputDirections, TheHeldDirectionIsTheLastPressedStillHeld) {
    InputState input;
    input.KeyPressed(KeyCode::Keypad8);
    EXPECT_EQ(input.GetDirectionDown(), Direction8::Up);
    input.BeginFrame();
    EXPECT_EQ(input.GetDirectionDown(), Direction8::None);
    EXPECT_EQ(input.GetDirectionHeld(), Direction8::Up);
    input.KeyPressed(KeyCode::L);
    EXPECT_EQ(input.GetDirectionHeld(), Direction8::Right);
    input.KeyReleased(KeyCode::L);
    EXPECT_EQ(input.GetDirectionHeld(), Direction8::Up);
    // Losing the focus lets go of everything.
    input.ReleaseAll();
    EXPECT_EQ(input.GetDirectionHeld(), Direction8::None);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Keypad8));
}

TEST(InputPointer, TheFirstFingerDrivesThePointer) {
    InputState input;
    input.TouchBegan(7, {10, 20});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    input.TouchBegan(8, {300, 300}); // a second finger is a touch, not the pointer
    EXPECT_EQ(input.mousePosition(), (engine::Vector2{10, 20}));
    ASSERT_EQ(input.touches().size(), 2u);
    input.BeginFrame();
    input.TouchMoved(7, {15, 25});
    EXPECT_EQ(input.mousePosition(), (engine::Vector2{15, 25}));
    EXPECT_EQ(input.touches()[0].phase, engine::PointerPhase::Moved);
    EXPECT_EQ(input.touches()[1].phase, engine::PointerPhase::Stationary);
    input.TouchEnded(7, {15, 25});
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    input.BeginFrame();
    EXPECT_EQ(input.touches().size(), 1u);
    // The next finger down takes the pointer over.
    input.TouchBegan(9, {50, 60});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), (engine::Vector2{50, 60}));
}

TEST(InputPointer, ButtonsOutOfRangeAreIgnored) {
    InputState input;
    input.PointerPressed(7, {1, 1});
    input.PointerPressed(-1, {1, 1});
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FALSE(input.GetMouseButtonDown(-1));
    EXPECT_EQ(input.mousePosition(), (engine::Vector2{1, 1}));
    input.Scrolled({0, 1});
    input.Scrolled({0, 2});
    EXPECT_EQ(input.mouseScrollDelta(), (engine::Vector2{0, 3}));
    input.BeginFrame();
    EXPECT_EQ(input.mouseScrollDelta(), (engine::Vector2{0, 0}));
}

} // namespace
