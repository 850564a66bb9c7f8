/*
 * Turns SDL events into calls on the engine's input state, and SDL's key numbering into the
 * engine's. ApplyEvent takes one event at a time and keeps nothing between calls: keys go through
 * KeyFromScancode, mouse buttons through ButtonIndex, and positions through the scale the caller
 * passes in, so that mouse and touch both arrive in pixels of the view. The direction keys are a
 * separate table, built once for the caller to install.
 */
#include "platform/SdlInput.h"

#include <SDL2/SDL.h>

namespace platform {

using engine::Direction8;
using engine::KeyCode;

// Each row ties a keypad key and a letter to the same direction, so both sets work side by side.
// The letters are bound by physical key, as KeyFromScancode translates positions and not the
// characters of the layout.
engine::DirectionKeys GameDirectionKeys() {
    struct Binding {
        KeyCode keypad, vi;
        Direction8 direction;
    };
    static constexpr Binding bindings[] = {
        {KeyCode::Keypad8, KeyCode::K, Direction8::Up},
        {KeyCode::Keypad9, KeyCode::U, Direction8::UpRight},
        {KeyCode::Keypad6, KeyCode::L, Direction8::Right},
        {KeyCode::Keypad3, KeyCode::N, Direction8::DownRight},
        {KeyCode::Keypad2, KeyCode::J, Direction8::Down},
        {KeyCode::Keypad1, KeyCode::B, Direction8::DownLeft},
        {KeyCode::Keypad4, KeyCode::H, Direction8::Left},
        {KeyCode::Keypad7, KeyCode::Y, Direction8::UpLeft},
    };
    engine::DirectionKeys keys;
    for (const auto& b : bindings) {
        keys.Bind(b.keypad, b.direction);
        keys.Bind(b.vi, b.direction);
    }
    return keys;
}

// The four ranges are translated by offset, which needs the engine's codes to run in the same
// unbroken order as SDL's: the scancode two after A becomes the KeyCode two after KeyCode::A,
// which is C. Zero is left to the switch because SDL numbers it after 9, both in the top row and
// on the keypad.
KeyCode KeyFromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) +
                                    (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) +
                                    (scancode - SDL_SCANCODE_KP_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0:
        return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDL_SCANCODE_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDL_SCANCODE_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_RETURN:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
        return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_MINUS:
        return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS:
        return KeyCode::Equals;
    case SDL_SCANCODE_DELETE:
        return KeyCode::Delete;
    case SDL_SCANCODE_INSERT:
        return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
        return KeyCode::Home;
    case SDL_SCANCODE_END:
        return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
        return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyCode::PageDown;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    case SDL_SCANCODE_GRAVE:
        return KeyCode::Backquote;
    case SDL_SCANCODE_PERIOD:
        return KeyCode::Period;
    // Keys without a counterpart become None, which ApplyEvent still passes on and counts as
    // input.
    default:
        return KeyCode::None;
    }
}

namespace {
// SDL numbers the buttons left 1, middle 2, right 3, while the engine gets left 0, right 1, middle
// 2. Other buttons give -1, and ApplyEvent hands that on as the button number.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}
} // namespace

bool ApplyEvent(const SDL_Event& event, engine::InputState& input, const PointerScale& scale) {
    // Mouse positions come in window units: with a scale of 2, the point (100, 50) becomes pixel
    // (200, 100).
    auto mouse = [&](int x, int y) {
        return engine::Vector2{x * scale.x, y * scale.y};
    };
    // SDL gives finger positions as fractions of the window, so they are multiplied by the whole
    // size in pixels: 0.5 across a view 1920 wide is 960.
    auto finger = [&](float x, float y) {
        return engine::Vector2{x * static_cast<float>(scale.pixelWidth),
                               y * static_cast<float>(scale.pixelHeight)};
    };
    switch (event.type) {
    // Repeats of a held key are not filtered out here; each one arrives as another press.
    case SDL_KEYDOWN:
        input.KeyPressed(KeyFromScancode(event.key.keysym.scancode));
        return true;
    case SDL_KEYUP:
        input.KeyReleased(KeyFromScancode(event.key.keysym.scancode));
        return true;
    case SDL_MOUSEMOTION:
        // Counting the made-up mouse event too would apply one touch twice.
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        input.PointerMoved(mouse(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        int button = ButtonIndex(event.button.button);
        // The position goes along with the press or release, so it is right even when no motion
        // event came before.
        auto at = mouse(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            input.PointerPressed(button, at);
        } else {
            input.PointerReleased(button, at);
        }
        return true;
    }
    case SDL_MOUSEWHEEL:
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        // The precise values keep the fractions of a step that smooth wheels and touchpads report.
        input.Scrolled({event.wheel.preciseX, event.wheel.preciseY});
        return true;
    case SDL_FINGERDOWN:
        // The finger's id is what links its begin, moves and end when several fingers are down.
        input.TouchBegan(static_cast<long long>(event.tfinger.fingerId),
                         finger(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_FINGERMOTION:
        input.TouchMoved(static_cast<long long>(event.tfinger.fingerId),
                         finger(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_FINGERUP:
        input.TouchEnded(static_cast<long long>(event.tfinger.fingerId),
                         finger(event.tfinger.x, event.tfinger.y));
        return true;
    case SDL_WINDOWEVENT:
        // Keys let go while another window has the focus send no release here, so they would
        // otherwise seem held on return.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.ReleaseAll();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace platform
