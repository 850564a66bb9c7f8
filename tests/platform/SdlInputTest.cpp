// The SDL side of input: events as SDL delivers them become the engine's input state.
#include "platform/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::Direction8;
using engine::KeyCode;

// Builds a key event by hand. The value-initialised event leaves the fields not set here at zero.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// Sends each keypad key down and up with both symbols a desktop may report, and expects the same
// step. Reading the symbol instead of the scancode would turn keypad 8 into the up arrow, which is
// not a step key.
TEST(SdlInput, TheKeypadStepsWhateverNumLockSays) {
    // With NumLock off a desktop reports the keypad's second meaning as the key symbol (Up,
    // PageUp, Home ...); the scancode stays the keypad digit.
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode numLockOn, numLockOff;
        Direction8 direction;
    };
    const Case cases[] = {
        {SDL_SCANCODE_KP_8, SDLK_KP_8, SDLK_UP, Direction8::Up},
        {SDL_SCANCODE_KP_9, SDLK_KP_9, SDLK_PAGEUP, Direction8::UpRight},
        {SDL_SCANCODE_KP_6, SDLK_KP_6, SDLK_RIGHT, Direction8::Right},
        {SDL_SCANCODE_KP_3, SDLK_KP_3, SDLK_PAGEDOWN, Direction8::DownRight},
        {SDL_SCANCODE_KP_2, SDLK_KP_2, SDLK_DOWN, Direction8::Down},
        {SDL_SCANCODE_KP_1, SDLK_KP_1, SDLK_END, Direction8::DownLeft},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, SDLK_LEFT, Direction8::Left},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, SDLK_HOME, Direction8::UpLeft},
    };
    platform::PointerScale scale;
    for (const auto& c : cases) {
        for (bool numLock : {true, false}) {
            // A fresh state for each pass, so a key left down by one case cannot give the next its
            // direction.
            engine::InputState input;
            // The state needs this table before the key arrives: the event supplies a key code
            // such as Keypad8, and the table turns it into Up.
            input.SetDirectionKeys(platform::GameDirectionKeys());
            auto down = Key(SDL_KEYDOWN, c.scancode, numLock ? c.numLockOn : c.numLockOff,
                            numLock ? KMOD_NUM : KMOD_NONE);
            EXPECT_TRUE(platform::ApplyEvent(down, input, scale));
            EXPECT_EQ(input.GetDirectionDown(), c.direction)
                << SDL_GetScancodeName(c.scancode) << " numlock " << numLock;
            auto up = Key(SDL_KEYUP, c.scancode, numLock ? c.numLockOn : c.numLockOff,
                          numLock ? KMOD_NUM : KMOD_NONE);
            platform::ApplyEvent(up, input, scale);
            // The release must find the same key as the press did. If the two were matched
            // differently, the direction would stay held.
            EXPECT_EQ(input.GetDirectionHeld(), Direction8::None);
        }
    }
}

TEST(SdlInput, ViKeysAndOtherKeysByScancode) {
    struct Case {
        SDL_Scancode scancode;
        KeyCode key;
    };
    // SDL numbers the digit scancodes 1 to 9 and then 0, on the main row and on the keypad alike,
    // so zero needs its own row beside 1 and 9. Caps Lock stands for a key with no counterpart and
    // must give None.
    const Case cases[] = {
        {SDL_SCANCODE_H, KeyCode::H},           {SDL_SCANCODE_J, KeyCode::J},
        {SDL_SCANCODE_K, KeyCode::K},           {SDL_SCANCODE_L, KeyCode::L},
        {SDL_SCANCODE_Y, KeyCode::Y},           {SDL_SCANCODE_U, KeyCode::U},
        {SDL_SCANCODE_B, KeyCode::B},           {SDL_SCANCODE_N, KeyCode::N},
        {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Z, KeyCode::Z},
        {SDL_SCANCODE_0, KeyCode::Alpha0},      {SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDL_SCANCODE_9, KeyCode::Alpha9},      {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
        {SDL_SCANCODE_KP_5, KeyCode::Keypad5},  {SDL_SCANCODE_F1, KeyCode::F1},
        {SDL_SCANCODE_F12, KeyCode::F12},       {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_UP, KeyCode::UpArrow},    {SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
        {SDL_SCANCODE_CAPSLOCK, KeyCode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::KeyFromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(SdlInput, KeypadAndViKeysNameTheEightSteps) {
    struct Case {
        KeyCode keypad, vi;
        Direction8 direction;
    };
    const Case cases[] = {
        {KeyCode::Keypad8, KeyCode::K, Direction8::Up},
        {KeyCode::Keypad9, KeyCode::U, Direction8::UpRight},
        {KeyCode::Keypad6, KeyCode::L, Direction8::Right},
        {KeyCode::Keypad3, KeyCode::N, Direction8::DownRight},
        {KeyCode::Keypad2, KeyCode::J, Direction8::Down},
        {KeyCode::Keypad1, KeyCode::B, Direction8::DownLeft},
        {KeyCode::Keypad4, KeyCode::H, Direction8::Left},
        {KeyCode::Keypad7, KeyCode::Y, Direction8::UpLeft},
    };
    const engine::DirectionKeys keys = platform::GameDirectionKeys();
    for (const auto& c : cases) {
        EXPECT_EQ(keys.Of(c.keypad), c.direction);
        EXPECT_EQ(keys.Of(c.vi), c.direction);
    }
    // Keys close to the step keys must not move anyone: the keypad's centre and zero, an arrow
    // key, a plain letter and the 8 of the main row.
    for (KeyCode other :
         {KeyCode::Keypad5, KeyCode::Keypad0, KeyCode::UpArrow, KeyCode::A, KeyCode::Alpha8}) {
        EXPECT_EQ(keys.Of(other), Direction8::None);
    }
    // Joins the two tables: scancode to key code, then key code to step. A scancode names a
    // position on the keyboard, so the step stays on the same physical key under another layout.
    EXPECT_EQ(keys.Of(platform::KeyFromScancode(SDL_SCANCODE_Y)), Direction8::UpLeft);
}

TEST(SdlInput, MouseIsScaledToPixelsAndTouchesAreNotCountedTwice) {
    engine::InputState input;
    // The first two numbers multiply mouse coordinates, so (100, 50) becomes (200, 100). The last
    // two are the size in pixels, used for touches.
    platform::PointerScale scale{2, 2, 2560, 1440}; // a doubled high-DPI window
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    EXPECT_TRUE(platform::ApplyEvent(e, input, scale));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), (engine::Vector2{200, 100}));

    // The mouse click SDL makes up from a touch is left out; the touch itself counts.
    engine::InputState touch;
    // The event is otherwise the same left click as above; the source id alone makes ApplyEvent
    // refuse it.
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(platform::ApplyEvent(e, touch, scale));
    EXPECT_FALSE(touch.GetMouseButtonDown(0));
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 3;
    // SDL gives touch positions as fractions of the window: 0.5 * 2560 = 1280 and 0.25 * 1440 =
    // 360. The finger then acts as mouse button 0.
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    EXPECT_TRUE(platform::ApplyEvent(f, touch, scale));
    EXPECT_TRUE(touch.GetMouseButtonDown(0));
    EXPECT_EQ(touch.mousePosition(), (engine::Vector2{1280, 360}));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The left button is also still down in this state, since no release was sent after the first
    // click.
    input.KeyPressed(KeyCode::Keypad4);
    // Losing the focus lets go of keys and buttons together. Their release events may go to
    // another window, and without this the player would keep walking.
    platform::ApplyEvent(focus, input, scale);
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetKey(KeyCode::Keypad4));
}

} // namespace
