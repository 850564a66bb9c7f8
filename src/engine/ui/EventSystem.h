#pragma once

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/PointerEvents.h"

#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {

class UiSystem;

// What follows the pointer while something is dragged.
struct DragImage {
    std::string glyph;
    std::string sprite;
    Color color = Color::white();
    Color glyphColor = Color::white();
    Vector2 size{96, 96};
    Vector2 position; // reference pixels: the centre
};

// A few lines beside what the pointer rests on (an item's name and grade): a desktop's hover
// stands for a long press.
struct HoverTip {
    std::string text;
    Rect beside; // reference pixels: what it tells about
    Color panel = {0.08f, 0.09f, 0.11f, 0.96f};
    Color frame = Color::white();
    Color text_ = Color::white();
    float fontSize = 20;
    Handle<GameObject> owner;
};

// The pointer and the keys as the interface sees them: which element is under the pointer,
// presses, clicks, long presses, drags and drops, and the keys the top window takes.
class EventSystem {
public:
    // How long a press lasts before it is a long press (which then is no click).
    float longPressSeconds = 0.5f;
    // How far (reference pixels) a press moves before it is a drag.
    float dragThreshold = 10;

    // Something outside the kit (the developer menu) has the pointer; the platform sets it.
    bool externalPointerOver = false;

    // The pointer is over the interface this frame (the game's map then ignores it).
    bool pointerOverUi() const { return overUi_; }
    // The interface took this key this frame: the game must not act on it.
    bool KeyConsumed(KeyCode key) const;

    GameObject* hovered() const { return hovered_.Get(); }
    GameObject* dragged() const { return dragging_ ? dragSource_.Get() : nullptr; }
    // Set by whoever starts a drag; cleared when it ends.
    std::optional<DragImage> dragImage;
    // Shown while its owner has the pointer; a drag or a press takes it away.
    std::optional<HoverTip> hoverTip;
    void HideTip(const GameObject& owner) {
        if (hoverTip && hoverTip->owner == &owner) {
            hoverTip.reset();
        }
    }

    // One frame: `position` in reference pixels.
    void Process(UiSystem& ui, InputState& input, float unscaledDelta);

    // The handler of `kind` at or above `object`, where the groups let input through.
    static IPointerHandler* HandlerFor(GameObject* object, PointerEventKind kind);

private:
    void Send(IPointerHandler* handler, PointerEvent& event);
    void ProcessKeys(UiSystem& ui, InputState& input);
    void EndPress(UiSystem& ui, Vector2 position, GameObject* under);

    bool overUi_ = false;
    Handle<GameObject> hovered_;
    Handle<GameObject> entered_; // the object whose handler had the last enter
    Handle<GameObject> pressed_; // what was hit when the button went down
    Handle<GameObject> dragSource_;
    Vector2 pressPosition_;
    float pressSeconds_ = 0;
    bool pressing_ = false;
    bool longPressed_ = false;
    bool dragging_ = false;
    bool escapeTaken_ = false;
    bool enterTaken_ = false;
};

} // namespace engine::ui
