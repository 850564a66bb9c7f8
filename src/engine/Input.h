#pragma once

#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// Keys by what they are, not by what the keyboard layout or NumLock makes of them: the keypad
// digits stay keypad digits with NumLock on or off.
enum class KeyCode : std::uint16_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Return,
    Escape,
    Backspace,
    Tab,
    Space,
    Minus,
    Equals,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Backquote,
    Period,
    Count
};

// The eight steps on the grid. Up is +z in the world (+y on the map).
enum class Direction8 : std::uint8_t {
    None,
    Up,
    UpRight,
    Right,
    DownRight,
    Down,
    DownLeft,
    Left,
    UpLeft
};

// Which keys stand for which step on the grid. The engine binds none of its own: the keys are
// the game's controls, and whoever drives the input (the platform, a test) binds them.
class DirectionKeys {
public:
    void Bind(KeyCode key, Direction8 direction);
    // None for a key that is not bound.
    Direction8 Of(KeyCode key) const;

private:
    std::array<Direction8, static_cast<std::size_t>(KeyCode::Count)> directions_{};
};
// The grid step of a direction: (dx, dy) with y up.
Vector2 StepOfDirection(Direction8 direction);

enum class PointerPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    long long fingerId = 0;
    Vector2 position; // pixels of the view, from its top-left corner, y down
    PointerPhase phase = PointerPhase::Began;
};

// The input of the current frame. The platform writes it as events arrive; the game reads it
// through the static Input accessors. BeginFrame clears what lasts one frame (keys and buttons
// that went down or up, the scroll), so that "down this frame" is true in exactly one frame even
// when the key is pressed and released between two frames.
class InputState {
public:
    static constexpr int ButtonCount = 3; // 0 primary, 1 secondary, 2 middle

    void BeginFrame();

    void KeyPressed(KeyCode key);
    void KeyReleased(KeyCode key);
    // Every key up at once (the window lost the focus).
    void ReleaseAll();

    // The pointer is the mouse, or the first finger on a touch screen.
    void PointerMoved(Vector2 position);
    void PointerPressed(int button, Vector2 position);
    void PointerReleased(int button, Vector2 position);
    void Scrolled(Vector2 delta);
    void TouchBegan(long long fingerId, Vector2 position);
    void TouchMoved(long long fingerId, Vector2 position);
    void TouchEnded(long long fingerId, Vector2 position);
    // Set by the UI (or the developer menu) when the pointer is over it.
    void SetPointerOverUI(bool over) { pointerOverUI_ = over; }

    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }

    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return pointer_; }
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool pointerOverUI() const { return pointerOverUI_; }
    const std::vector<Touch>& touches() const { return touches_; }

    // The keys that stand for directions; they outlast Input::Reset.
    void SetDirectionKeys(const DirectionKeys& keys) { directionKeys_ = keys; }
    const DirectionKeys& directionKeys() const { return directionKeys_; }
    Direction8 DirectionOfKey(KeyCode key) const { return directionKeys_.Of(key); }

    // A direction whose key went down this frame (the first in key order when several did).
    Direction8 GetDirectionDown() const;
    // A direction whose key is held: the one pressed last among those still held.
    Direction8 GetDirectionHeld() const;

private:
    static std::size_t Index(KeyCode key) {
        auto i = static_cast<std::size_t>(key);
        return i < static_cast<std::size_t>(KeyCode::Count) ? i : 0;
    }
    static constexpr std::size_t KeyCount = static_cast<std::size_t>(KeyCode::Count);

    std::array<bool, KeyCount> held_{};
    std::array<bool, KeyCount> down_{};
    std::array<bool, KeyCount> up_{};
    std::array<bool, ButtonCount> buttonHeld_{};
    std::array<bool, ButtonCount> buttonDown_{};
    std::array<bool, ButtonCount> buttonUp_{};
    Vector2 pointer_;
    Vector2 scroll_;
    bool pointerOverUI_ = false;
    std::vector<Touch> touches_;
    std::optional<long long> pointerFinger_; // the finger that drives the pointer
    std::vector<KeyCode> heldDirections_;    // direction keys in the order they went down
    DirectionKeys directionKeys_;
};

// The input of the running game, read by game code; the platform (or a test) writes it.
class Input {
public:
    static InputState& State();

    static bool GetKey(KeyCode key) { return State().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vector2 mousePosition() { return State().mousePosition(); }
    static Vector2 mouseScrollDelta() { return State().mouseScrollDelta(); }
    static int touchCount() { return static_cast<int>(State().touches().size()); }
    static Touch GetTouch(int index) {
        return State().touches().at(static_cast<std::size_t>(index));
    }
    static bool IsPointerOverUI() { return State().pointerOverUI(); }
    static Direction8 GetDirectionDown() { return State().GetDirectionDown(); }
    static Direction8 GetDirectionHeld() { return State().GetDirectionHeld(); }

    // Back to nothing pressed (tests).
    static void Reset();
};

} // namespace engine
