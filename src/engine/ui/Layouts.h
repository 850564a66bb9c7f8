#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/LayoutElement.h"

#include <cstdint>

namespace engine::ui {

class RectTransform;

// Its children one under another, as wide as it is less the padding; a child's height is its
// own (sizeDelta.y), or the height of its wrapped text for a label when fitLabels is set.
// Hidden children take no room. With fitContent the list grows to hold them all.
class VerticalLayout : public Component, public ILayoutElement {
public:
    VerticalLayout() { SkipFrameHooks(); }
    float spacing = 8;
    float padding = 0;
    bool fitLabels = false;
    bool fitContent = false;

    void AdjustRect(RectTransform& self, Rect& rect, UiSystem& ui) override;
    void ArrangeChildren(RectTransform& self, UiSystem& ui) override;

private:
    float ChildHeight(RectTransform& child, float width, UiSystem& ui) const;
};

// Its children in rows of a fixed number of columns, each cell the same size, left to right
// and top to bottom. Hidden children take no cell.
class GridLayout : public Component, public ILayoutElement {
public:
    GridLayout() { SkipFrameHooks(); }
    int columns = 5;
    Vector2 cellSize{96, 96};
    Vector2 spacing{8, 8};
    float padding = 0;

    void ArrangeChildren(RectTransform& self, UiSystem& ui) override;
};

enum class AlignSide : std::uint8_t { Above, Below, Left, Right, Over };

// Sits next to another element (a tooltip by its slot), kept inside the screen. The target must
// come earlier in the tree, so that it has been placed first.
class AlignTo : public Component, public ILayoutElement {
public:
    AlignTo() { SkipFrameHooks(); }
    Handle<RectTransform> target;
    AlignSide side = AlignSide::Right;
    float gap = 8;
    bool keepOnScreen = true;

    void AdjustRect(RectTransform& self, Rect& rect, UiSystem& ui) override;
};

} // namespace engine::ui
