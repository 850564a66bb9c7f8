/*
 * Turns key, mouse and touch events into state that game code can poll during a frame. Event
 * methods keep a lasting held flag and set down or up flags that live for one frame. BeginFrame
 * clears the latter, so it has to run before the new frame's events are fed in. One finger at a
 * time also drives the pointer as button 0, so code that reads only the mouse works with touch.
 * The static accessors all read the single state held by Input::State.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

void DirectionKeys::Bind(KeyCode key, Direction8 direction) {
    auto i = static_cast<std::size_t>(key);
    // Slot 0 is KeyCode::None and stays unbound; codes past the table are ignored.
    if (i > 0 && i < directions_.size()) {
        directions_[i] = direction;
    }
}

Direction8 DirectionKeys::Of(KeyCode key) const {
    auto i = static_cast<std::size_t>(key);
    return i < directions_.size() ? directions_[i] : Direction8::None;
}

// Diagonals are whole cells on both axes, (1, 1) rather than unit length. None gives no step.
Vector2 StepOfDirection(Direction8 direction) {
    switch (direction) {
    case Direction8::Up:
        return {0, 1};
    case Direction8::UpRight:
        return {1, 1};
    case Direction8::Right:
        return {1, 0};
    case Direction8::DownRight:
        return {1, -1};
    case Direction8::Down:
        return {0, -1};
    case Direction8::DownLeft:
        return {-1, -1};
    case Direction8::Left:
        return {-1, 0};
    case Direction8::UpLeft:
        return {-1, 1};
    case Direction8::None:
        break;
    }
    return {0, 0};
}

void InputState::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    scroll_ = {};
    // Fingers that lifted last frame are gone; the others stand still until they move.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == PointerPhase::Ended; }),
                   touches_.end());
    // This also ends Began after one frame.
    for (auto& t : touches_) {
        t.phase = PointerPhase::Stationary;
    }
}

void InputState::KeyPressed(KeyCode key) {
    std::size_t i = Index(key);
    // Index sends codes out of range to slot 0. As that slot is never set, asking about such a key
    // gives false.
    if (i == 0) {
        return;
    }
    // Key repeat of a held key is not a new press.
    if (!held_[i]) {
        down_[i] = true;
        if (DirectionOfKey(key) != Direction8::None) {
            heldDirections_.push_back(key);
        }
    }
    held_[i] = true;
}

void InputState::KeyReleased(KeyCode key) {
    std::size_t i = Index(key);
    if (i == 0 || !held_[i]) {
        return;
    }
    // down_ is left alone, so a key pressed and released within one frame reports both.
    held_[i] = false;
    up_[i] = true;
    heldDirections_.erase(std::remove(heldDirections_.begin(), heldDirections_.end(), key),
                          heldDirections_.end());
}

// Sets the up flags as ordinary releases would, so game code sees the keys and buttons go up.
// Touches stay listed as Ended until the next BeginFrame, and a late TouchEnded for one of them
// changes nothing.
void InputState::ReleaseAll() {
    for (std::size_t i = 1; i < KeyCount; ++i) {
        if (held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    }
    heldDirections_.clear();
    for (auto& t : touches_) {
        t.phase = PointerPhase::Ended;
    }
    pointerFinger_.reset();
    for (int b = 0; b < ButtonCount; ++b) {
        if (buttonHeld_[b]) {
            buttonHeld_[b] = false;
            buttonUp_[b] = true;
        }
    }
}

void InputState::PointerMoved(Vector2 position) {
    pointer_ = position;
}

void InputState::PointerPressed(int button, Vector2 position) {
    pointer_ = position;
    // The position above is taken even when the button is out of range.
    if (button < 0 || button >= ButtonCount) {
        return;
    }
    if (!buttonHeld_[button]) {
        buttonDown_[button] = true;
    }
    buttonHeld_[button] = true;
}

void InputState::PointerReleased(int button, Vector2 position) {
    pointer_ = position;
    // A release without a held press reports no button up.
    if (button < 0 || button >= ButtonCount || !buttonHeld_[button]) {
        return;
    }
    buttonHeld_[button] = false;
    buttonUp_[button] = true;
}

void InputState::Scrolled(Vector2 delta) {
    // Several scroll events in one frame add up: (0, 1) and (0, 2) give (0, 3).
    scroll_ = scroll_ + delta;
}

void InputState::TouchBegan(long long fingerId, Vector2 position) {
    touches_.push_back({fingerId, position, PointerPhase::Began});
    // A second finger does not take over the pointer, not even when the first lifts; the next
    // finger to land after that does.
    if (!pointerFinger_) {
        pointerFinger_ = fingerId;
        PointerPressed(0, position);
    }
}

void InputState::TouchMoved(long long fingerId, Vector2 position) {
    for (auto& t : touches_) {
        // Skipping ended touches keeps an old entry intact if its finger id is used again in the
        // same frame.
        if (t.fingerId == fingerId && t.phase != PointerPhase::Ended) {
            t.position = position;
            // A finger that moves in the frame it landed still reports Began, so the game does not
            // miss the start.
            if (t.phase != PointerPhase::Began) {
                t.phase = PointerPhase::Moved;
            }
        }
    }
    if (pointerFinger_ == fingerId) {
        PointerMoved(position);
    }
}

void InputState::TouchEnded(long long fingerId, Vector2 position) {
    for (auto& t : touches_) {
        if (t.fingerId == fingerId && t.phase != PointerPhase::Ended) {
            t.position = position;
            t.phase = PointerPhase::Ended;
        }
    }
    if (pointerFinger_ == fingerId) {
        pointerFinger_.reset();
        PointerReleased(0, position);
    }
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < ButtonCount && buttonHeld_[button];
}
bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < ButtonCount && buttonDown_[button];
}
bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < ButtonCount && buttonUp_[button];
}

Direction8 InputState::GetDirectionDown() const {
    // Scans in key order, so the answer does not depend on which event arrived first.
    for (std::size_t i = 1; i < KeyCount; ++i) {
        if (down_[i]) {
            Direction8 d = DirectionOfKey(static_cast<KeyCode>(i));
            if (d != Direction8::None) {
                return d;
            }
        }
    }
    return Direction8::None;
}

Direction8 InputState::GetDirectionHeld() const {
    // Hold Up, then Right, and the answer is Right; let go of Right and it is Up again.
    return heldDirections_.empty() ? Direction8::None : DirectionOfKey(heldDirections_.back());
}

InputState& Input::State() {
    static InputState state;
    return state;
}

void Input::Reset() {
    // Copied out first, because assigning a fresh state wipes the bindings too.
    DirectionKeys keys = State().directionKeys();
    State() = InputState{};
    State().SetDirectionKeys(keys);
}

} // namespace engine
