#pragma once

#include "engine/ui/Geometry.h"

namespace engine::ui {

class RectTransform;
class UiSystem;

// A component that takes part in the layout of its element: it may move the element itself
// (after its anchors placed it), place the element's children, and clip them.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void AdjustRect(RectTransform& /*self*/, Rect& /*rect*/, UiSystem& /*ui*/) {}
    // Children it places get SetRect and drivenByLayout; the others keep their anchors.
    virtual void ArrangeChildren(RectTransform& /*self*/, UiSystem& /*ui*/) {}
    virtual bool ClipsChildren() const { return false; }
};

} // namespace engine::ui
