/*
 * Places elements by rules other than their own anchors: stacked in a list, set in a grid, or put
 * beside a target. AdjustRect changes a rectangle still being worked out, while ArrangeChildren
 * reads the element's stored rect, so the adjusted rectangle has to be stored in between. The list
 * uses the same height rule in both steps, so its fitted height matches what it then places.
 */
#include "engine/ui/Layouts.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Only the child's own active flag counts, not its ancestors'. Children without a RectTransform
// are skipped too.
template <class F>
void ForShownChildren(RectTransform& self, F&& f) {
    for (Transform* child : self.transform().children()) {
        if (!child->gameObject().activeSelf()) {
            continue;
        }
        if (auto* c = child->gameObject().GetComponent<RectTransform>()) {
            f(*c);
        }
    }
}

} // namespace

// For a fitted label sizeDelta.y is a minimum: 30 with text 54 high gives 54, and with text 20
// high stays 30.
float VerticalLayout::ChildHeight(RectTransform& child, float width, UiSystem& ui) const {
    if (fitLabels) {
        if (const Label* label = child.GetComponent<Label>()) {
            return std::max(child.sizeDelta.y, label->PreferredHeight(ui.textMeasurer(), width));
        }
    }
    return child.sizeDelta.y;
}

void VerticalLayout::AdjustRect(RectTransform& self, Rect& rect, UiSystem& ui) {
    if (!fitContent) {
        return;
    }
    // The width comes from the rect passed in, because self.rect() may still hold the previous
    // layout.
    float width = rect.width - 2 * padding;
    float h = padding;
    int count = 0;
    ForShownChildren(self, [&](RectTransform& c) {
        // Spacing goes only between children: padding 10, spacing 8 and heights 30 and 40 give 10
        // + 30 + 8 + 40 + 10 = 98. With no children the height is twice the padding.
        h += ChildHeight(c, width, ui) + (count++ > 0 ? spacing : 0);
    });
    rect.height = h + padding;
}

void VerticalLayout::ArrangeChildren(RectTransform& self, UiSystem& ui) {
    const Rect& r = self.rect();
    float width = r.width - 2 * padding;
    float y = r.y + padding;
    ForShownChildren(self, [&](RectTransform& c) {
        float h = ChildHeight(c, width, ui);
        c.SetRect({r.x + padding, y, width, h});
        c.drivenByLayout = true;
        y += h + spacing;
    });
}

void GridLayout::ArrangeChildren(RectTransform& self, UiSystem& /*ui*/) {
    const Rect& r = self.rect();
    // At least one column, or the remainder and division below would divide by zero.
    int cols = std::max(1, columns);
    int i = 0;
    ForShownChildren(self, [&](RectTransform& c) {
        // With 5 columns, child 7 lands in column 2, row 1; cells of 96 with spacing 8 put it 208
        // right and 104 down from the padded corner.
        int col = i % cols, row = i / cols;
        c.SetRect({r.x + padding + static_cast<float>(col) * (cellSize.x + spacing.x),
                   r.y + padding + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x,
                   cellSize.y});
        c.drivenByLayout = true;
        ++i;
    });
}

void AlignTo::AdjustRect(RectTransform& /*self*/, Rect& rect, UiSystem& ui) {
    RectTransform* t = target.Get();
    // Without a target the rectangle from the element's own anchors stands, and it is not kept on
    // screen either.
    if (t == nullptr) {
        return;
    }
    const Rect& o = t->rect();
    Vector2 c = o.center();
    switch (side) {
    case AlignSide::Above:
        rect.x = c.x - rect.width / 2;
        rect.y = o.y - gap - rect.height;
        break;
    case AlignSide::Below:
        rect.x = c.x - rect.width / 2;
        rect.y = o.yMax() + gap;
        break;
    case AlignSide::Left:
        rect.x = o.x - gap - rect.width;
        rect.y = o.y;
        break;
    case AlignSide::Right:
        rect.x = o.xMax() + gap;
        rect.y = o.y;
        break;
    case AlignSide::Over:
        rect.x = c.x - rect.width / 2;
        rect.y = c.y - rect.height / 2;
        break;
    }
    if (keepOnScreen) {
        Vector2 screen = ui.referenceSize();
        // A side that runs off the screen flips to the other side first.
        if (side == AlignSide::Right && rect.xMax() > screen.x) {
            // A 300 wide tip right of a slot at x 1800, width 96, gap 8, would end at 2204 on a
            // 1920 screen, so it moves to 1800 - 8 - 300 = 1492.
            rect.x = o.x - gap - rect.width;
        } else if (side == AlignSide::Left && rect.x < 0) {
            rect.x = o.xMax() + gap;
        } else if (side == AlignSide::Above && rect.y < 0) {
            rect.y = o.yMax() + gap;
        } else if (side == AlignSide::Below && rect.yMax() > screen.y) {
            rect.y = o.y - gap - rect.height;
        }
        // The flipped side may not fit either, so the clamp has the last word, even if the element
        // then covers its target. The inner max keeps the upper bound from dropping below 0, which
        // std::clamp requires; an oversized element starts at 0.
        rect.x = std::clamp(rect.x, 0.0f, std::max(0.0f, screen.x - rect.width));
        rect.y = std::clamp(rect.y, 0.0f, std::max(0.0f, screen.y - rect.height));
    }
}

} // namespace engine::ui
