/*
 * Turns pointer events into the behaviour of buttons, toggles, sliders and scroll lists.
 * Selectable keeps the hover and press flags and derives a state from them, which AdjustRect
 * writes as a tint during layout; its subclasses build on OnClick or OnPointer. Value setters
 * store the value and refresh the linked graphic before raising their event, so a listener sees
 * the control up to date. ScrollList measures its content while arranging children, and the wheel
 * relies on those measurements.
 */
#include "engine/ui/Controls.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return interactable && GroupStateOf(gameObject()).interactable;
}

// Disabled wins over pressed, and pressed over hover.
Selectable::State Selectable::state() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (pressed_) {
        return State::Pressed;
    }
    return hover_ ? State::Hover : State::Normal;
}

// Tests just the control's own flag; EventSystem::HandlerFor checks the groups above it.
bool Selectable::AcceptsPointer(PointerEventKind kind) const {
    if (!interactable) {
        return false;
    }
    switch (kind) {
    case PointerEventKind::Enter:
    case PointerEventKind::Exit:
    case PointerEventKind::Down:
    case PointerEventKind::Up:
    case PointerEventKind::Click:
        return true;
    default:
        return false;
    }
}

void Selectable::OnPointer(PointerEvent& event) {
    switch (event.kind) {
    case PointerEventKind::Enter:
        hover_ = true;
        break;
    case PointerEventKind::Exit:
        hover_ = false;
        break;
    case PointerEventKind::Down:
        pressed_ = true;
        break;
    case PointerEventKind::Up:
        pressed_ = false;
        break;
    case PointerEventKind::Click:
        OnClick(event);
        break;
    default:
        break;
    }
}

// Leaves the rectangle as it is and uses the layout pass to refresh the tint from the current
// state.
void Selectable::AdjustRect(RectTransform& /*self*/, Rect& /*rect*/, UiSystem& /*ui*/) {
    Graphic* target = targetGraphic.Get();
    if (target == nullptr) {
        target = GetComponent<Graphic>();
    }
    if (target == nullptr) {
        return;
    }
    switch (state()) {
    case State::Normal:
        target->tint = normalTint;
        break;
    case State::Hover:
        target->tint = hoverTint;
        break;
    case State::Pressed:
        target->tint = pressedTint;
        break;
    case State::Disabled:
        target->tint = disabledTint;
        break;
    }
}

// Turns the other toggles of the group off first, so their events come before this one's. The
// nested calls pass false, which skips this loop and ends the recursion.
void Toggle::SetIsOn(bool on, bool silently) {
    if (on && group) {
        for (auto& other : group->toggles_) {
            if (Toggle* t = other.Get(); t != nullptr && t != this && t->isOn_) {
                t->SetIsOn(false, silently);
            }
        }
    }
    bool changed = on != isOn_;
    isOn_ = on;
    if (GameObject* mark = checkmark.Get()) {
        mark->SetActive(on);
    }
    if (changed && !silently) {
        onValueChanged(on);
    }
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group.Get()) {
        // Also drops handles of toggles that no longer exist.
        std::erase_if(old->toggles_,
                      [&](const Handle<Toggle>& t) { return t.IsNone() || t == this; });
    }
    group = g;
    if (g != nullptr) {
        g->toggles_.emplace_back(*this);
        // A toggle that joins while on switches the others off without events.
        if (isOn_) {
            SetIsOn(true, true);
        }
    }
}

void Toggle::OnClick(PointerEvent&) {
    if (isOn_ && group && !group->allowSwitchOff) {
        return;
    }
    SetIsOn(!isOn_);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& t : toggles_) {
        if (Toggle* toggle = t.Get(); toggle != nullptr && toggle->isOn()) {
            return toggle;
        }
    }
    return nullptr;
}

// For a range of 10 to 20, a value of 15 gives 0.5; an empty or reversed range gives 0 and avoids
// dividing by zero.
float Slider::normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValue(float v, bool silently) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through clamp, so non-finite input becomes the lower bound.
    if (!std::isfinite(v)) {
        v = lo;
    }
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    bool changed = v != value_;
    value_ = v;
    if (Image* f = fill.Get()) {
        f->fillAmount = normalizedValue();
    }
    if (changed && !silently) {
        onValueChanged(v);
    }
}

bool Slider::AcceptsPointer(PointerEventKind kind) const {
    return Selectable::AcceptsPointer(kind) ||
           (interactable && (kind == PointerEventKind::BeginDrag ||
                             kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag));
}

// Pressing already moves the value, before any drag begins. The object needs a RectTransform.
void Slider::OnPointer(PointerEvent& event) {
    Selectable::OnPointer(event);
    if (event.kind == PointerEventKind::BeginDrag) {
        // Without this EventSystem would not start the drag, and no Drag events would follow.
        event.accepted = true;
    }
    if (event.kind == PointerEventKind::Down || event.kind == PointerEventKind::BeginDrag ||
        event.kind == PointerEventKind::Drag) {
        const Rect& r = GetComponent<RectTransform>()->rect();
        // A pointer at x = 150 on a slider from 100 with width 200 gives t = 0.25, or 2.5 in a
        // range of 0 to 10.
        float t = r.width > 0 ? std::clamp((event.position.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
        SetValue(minValue + t * (maxValue - minValue));
    }
}

void ProgressBar::SetValue(float v) {
    value_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (Image* f = fill.Get()) {
        f->fillAmount = value_;
    }
}

void ScrollList::OnPointer(PointerEvent& event) {
    if (event.kind == PointerEventKind::Scroll) {
        offset_ -= event.scroll.y * wheelStep;
        // Uses the heights of the last arrangement; content shorter than the view pins the offset
        // to 0.
        offset_ = std::clamp(offset_, 0.0f, std::max(0.0f, content_ - view_));
    }
}

void ScrollList::ArrangeChildren(RectTransform& self, UiSystem& /*ui*/) {
    const Rect& r = self.rect();
    view_ = r.height;
    float y = padding;
    for (Transform* child : self.transform().children()) {
        auto* c = child->gameObject().GetComponent<RectTransform>();
        if (c == nullptr || !child->gameObject().activeSelf()) {
            continue;
        }
        float h = c->sizeDelta.y;
        c->SetRect({r.x + padding, r.y + y - offset_, r.width - 2 * padding, h});
        c->drivenByLayout = true;
        y += h + spacing;
    }
    // Takes back the spacing after the last child: two children of 40 with spacing and padding 8
    // leave y at 104, and 104 - 8 + 8 = 104.
    content_ = y - spacing + padding;
    // SetScrollOffset stores its value unchecked, and content can shrink, so the range is enforced
    // here.
    offset_ = std::clamp(offset_, 0.0f, std::max(0.0f, content_ - view_));
}

} // namespace engine::ui
