/*
 * Drives the input state with raw events and reads back what game code would see. Events such as
 * KeyPressed or TouchBegan change the state at once, and BeginFrame drops what belongs to a single
 * frame: the down and up edges, the scroll amount and the touches that have ended. Tests must
 * therefore call BeginFrame between steps that stand for separate frames. Most use their own
 * InputState, but one goes through the shared engine::Input and has to clean up after itself.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Direction8;
using engine::InputState;
using engine::KeyCode;

TEST(InputDirections, StepsOfTheEightDirections) {
    struct Case {
        Direction8 direction;
        float dx, dy;
    };
    const Case cases[] = {
        {Direction8::Up, 0, 1},         {Direction8::UpRight, 1, 1}, {Direction8::Right, 1, 0},
        {Direction8::DownRight, 1, -1}, {Direction8::Down, 0, -1},   {Direction8::DownLeft, -1, -1},
        {Direction8::Left, -1, 0},      {Direction8::UpLeft, -1, 1}, {Direction8::None, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::StepOfDirection(c.direction), (engine::Vector2{c.dx, c.dy}));
    }
}

TEST(InputDirections, OnlyBoundKeysStandForDirections) {
    InputState input;
    // No keys are bound yet, so even a numeric keypad key gives no direction.
    input.KeyPressed(KeyCode::Keypad8);
    EXPECT_EQ(input.GetDirectionDown(), Direction8::None) << "the engine binds no keys itself";
    input.KeyReleased(KeyCode::Keypad8);

    engine::DirectionKeys keys;
    keys.Bind(KeyCode::W, Direction8::Up);
    keys.Bind(KeyCode::W, Direction8::Left); // a later binding replaces the earlier one
    // None and Count are not real keys. Binding them must have no effect, as the lookups below
    // show, rather than store a direction under them.
    keys.Bind(KeyCode::None, Direction8::Down);
    keys.Bind(KeyCode::Count, Direction8::Down);
    input.SetDirectionKeys(keys);
    EXPECT_EQ(input.DirectionOfKey(KeyCode::W), Direction8::Left);
    EXPECT_EQ(input.DirectionOfKey(KeyCode::None), Direction8::None);
    EXPECT_EQ(input.DirectionOfKey(KeyCode::Count), Direction8::None);
    // Starts a new frame so that the Keypad8 edges from above are gone before W is pressed.
    input.BeginFrame();
    input.KeyPressed(KeyCode::W);
    EXPECT_EQ(input.GetDirectionDown(), Direction8::Left);
}

TEST(InputDirections, AResetKeepsTheBoundKeys) {
    engine::DirectionKeys keys;
    keys.Bind(KeyCode::Keypad2, Direction8::Down);
    // This is the shared state, not a local one. Reset lets go of the keys but keeps the bindings,
    // which count as configuration rather than input.
    engine::Input::State().SetDirectionKeys(keys);
    engine::Input::State().KeyPressed(KeyCode::Keypad2);
    engine::Input::Reset();
    EXPECT_FALSE(engine::Input::GetKey(KeyCode::Keypad2));
    EXPECT_EQ(engine::Input::State().DirectionOfKey(KeyCode::Keypad2), Direction8::Down);
    // Reset would not remove these bindings, so they are cleared by hand to keep them out of later
    // tests.
    engine::Input::State().SetDirectionKeys({});
}

TEST(InputKeys, APressIsDownForOneFrameHeldUntilReleased) {
    InputState input;
    input.KeyPressed(KeyCode::Space);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.BeginFrame();
    // The key is still held, so a second press gives no new down edge. Otherwise an action bound
    // to a key press would fire again at each repeat.
    input.KeyPressed(KeyCode::Space); // key repeat
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.BeginFrame();
    input.KeyReleased(KeyCode::Space);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    // Pressed and released between two frames: seen down and up in the same frame.
    input.BeginFrame();
    // The edges are kept apart from the held state, so a tap shorter than a frame isn't lost: down
    // and up both read true while GetKey is already false.
    input.KeyPressed(KeyCode::Return);
    input.KeyReleased(KeyCode::Return);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(input.GetKey(KeyCode::Return));
    // A release with no press is nothing.
    input.BeginFrame();
    // The up edge needs a key that was held, so a stray release, for example of a key pressed
    // before the window had the focus, raises nothing.
    input.KeyReleased(KeyCode::Tab);
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Tab));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
}

TEST(InputDirections, TheHeldDirectionIsTheLastPressedStillHeld) {
    InputState input;
    engine::DirectionKeys keys;
    keys.Bind(KeyCode::Keypad8, Direction8::Up);
    keys.Bind(KeyCode::L, Direction8::Right);
    input.SetDirectionKeys(keys);
    input.KeyPressed(KeyCode::Keypad8);
    EXPECT_EQ(input.GetDirectionDown(), Direction8::Up);
    input.BeginFrame();
    EXPECT_EQ(input.GetDirectionDown(), Direction8::None);
    EXPECT_EQ(input.GetDirectionHeld(), Direction8::Up);
    // Both keys are now held and the newer one wins. Releasing L below falls back to Keypad8,
    // which was held all along, without a new press.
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
    // The number is the finger's id, not an index. The first finger also acts as mouse button 0 at
    // its position.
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
    // An ended touch stays in the list for the rest of this frame so that its end can be seen. The
    // next BeginFrame removes it and leaves finger 8.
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
    // The button is ignored, but the position that came with the event is still taken, as the
    // (1,1) check below shows.
    input.PointerPressed(7, {1, 1});
    input.PointerPressed(-1, {1, 1});
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FALSE(input.GetMouseButtonDown(-1));
    EXPECT_EQ(input.mousePosition(), (engine::Vector2{1, 1}));
    // Scroll events within a frame add up, 1 + 2 = 3, and BeginFrame sets the sum back to zero.
    input.Scrolled({0, 1});
    input.Scrolled({0, 2});
    EXPECT_EQ(input.mouseScrollDelta(), (engine::Vector2{0, 3}));
    input.BeginFrame();
    EXPECT_EQ(input.mouseScrollDelta(), (engine::Vector2{0, 0}));
}

} // namespace
