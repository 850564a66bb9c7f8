#pragma once

#include "engine/Component.h"
#include "engine/ui/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine::ui {

class Graphic;
class CanvasGroup;
class Window;
class ILayoutElement;

// The kit's components of an element, found once: the layout and the drawing walk every
// element twice a frame, and a search by type on each would cost more than the rest.
struct ElementParts {
    std::vector<Graphic*> graphics;
    std::vector<ILayoutElement*> layouts;
    CanvasGroup* group = nullptr;
    Window* window = nullptr;
};

// Where an element sits inside its parent, in reference pixels (a 1920 x 1080 screen, y down).
// The anchors are fractions of the parent's rectangle from its top-left corner: equal anchors
// pin a point, different ones stretch with the parent. The pivot is the fraction of the element
// that sits at the anchored position; sizeDelta is what the element adds to the anchors' span.
class RectTransform : public Component {
public:
    RectTransform() { SkipFrameHooks(); }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Pins the element at the same point of its parent and of itself (0, 0 top-left ... 1, 1
    // bottom-right), offset by `offset`, with a fixed size.
    void Place(Vector2 anchor, Vector2 size, Vector2 offset = {0, 0}) {
        anchorMin = anchorMax = pivot = anchor;
        sizeDelta = size;
        anchoredPosition = offset;
    }
    // Fills the parent, less `inset` on every side.
    void Stretch(float inset = 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        pivot = {0.5f, 0.5f};
        anchoredPosition = {0, 0};
        sizeDelta = {-2 * inset, -2 * inset};
    }

    // The rectangle of the last layout, in reference pixels of the screen.
    const Rect& rect() const { return rect_; }
    // Where the anchors put the element inside `parent`.
    Rect Resolve(const Rect& parent) const;
    // Set by the layout (or by a layout group that drives the element).
    void SetRect(const Rect& rect) { rect_ = rect; }
    // Set while a layout group places this element; its own anchors are then not used.
    bool drivenByLayout = false;

    // Found again whenever the object's components change.
    const ElementParts& parts() const;

private:
    Rect rect_;
    mutable ElementParts parts_;
    // The object's components version the parts were found at: the layout asks for them twice
    // an element a frame, and comparing the list itself cost a fifth of a played turn.
    mutable std::uint64_t partsVersion_ = static_cast<std::uint64_t>(-1);
};

// Adds a RectTransform (and nothing else) to a new object under `parent`.
RectTransform& CreateElement(std::string name, RectTransform* parent);

} // namespace engine::ui
