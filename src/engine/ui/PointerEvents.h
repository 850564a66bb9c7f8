#pragma once

#include "engine/Math.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class PointerEventKind : std::uint8_t {
    Enter,
    Exit,
    Down,
    Up,
    Click,
    LongPress,
    LongPressEnd,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll, // the wheel, to the element under the pointer
};

struct PointerEvent {
    PointerEventKind kind = PointerEventKind::Click;
    Vector2 position; // reference pixels of the screen
    int button = 0;
    // Drop: the object whose drag ends here. EndDrag: the object it was dropped on, if any.
    GameObject* other = nullptr;
    // Drop: set by the receiver when it took what was dropped. EndDrag: whether a receiver did.
    bool accepted = false;
    Vector2 scroll; // Scroll: the wheel's turn, up positive
};

// A component that takes pointer events. The event system hands an event to the nearest object
// at or above the one hit whose handler accepts that kind (and whose canvas groups let it).
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual bool AcceptsPointer(PointerEventKind kind) const = 0;
    virtual void OnPointer(PointerEvent& event) = 0;
};

} // namespace engine::ui
