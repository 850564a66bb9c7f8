#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerEvents.h"

#include <vector>

namespace engine::ui {

// A control: it shows normal, hover, pressed and disabled through the tint of its target
// graphic (its own Image unless told), and takes no input when it or a group above it is not
// interactable.
class Selectable : public Component, public IPointerHandler, public ILayoutElement {
public:
    Selectable() { SkipFrameHooks(); }

    enum class State : std::uint8_t { Normal, Hover, Pressed, Disabled };

    bool interactable = true;
    Handle<Graphic> targetGraphic;
    Color normalTint = Color::white();
    Color hoverTint{0.85f, 0.9f, 1.0f, 1};
    Color pressedTint{0.65f, 0.7f, 0.8f, 1};
    Color disabledTint{0.5f, 0.5f, 0.5f, 0.6f};

    State state() const;
    bool IsInteractable() const;

    bool AcceptsPointer(PointerEventKind kind) const override;
    void OnPointer(PointerEvent& event) override;
    void AdjustRect(RectTransform& self, Rect& rect, UiSystem& ui) override;

protected:
    virtual void OnClick(PointerEvent& /*event*/) {}

private:
    bool hover_ = false, pressed_ = false;
};

class Button : public Selectable {
public:
    Event<> onClick;

protected:
    void OnClick(PointerEvent&) override { onClick(); }
};

class ToggleGroup;

class Toggle : public Selectable {
public:
    // Shown while the toggle is on.
    Handle<GameObject> checkmark;
    Handle<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes (unless silently).
    void SetIsOn(bool on, bool silently = false);
    void SetGroup(ToggleGroup* g);

protected:
    void OnClick(PointerEvent&) override;

private:
    bool isOn_ = false;
};

// At most one toggle of the group is on; without allowSwitchOff, clicking the one that is on
// keeps it on.
class ToggleGroup : public Component {
public:
    ToggleGroup() { SkipFrameHooks(); }
    bool allowSwitchOff = false;

    Toggle* ActiveToggle() const;

private:
    friend class Toggle;
    std::vector<Handle<Toggle>> toggles_;
};

// A value between minValue and maxValue, set by pressing or dragging across the slider.
class Slider : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    // Its fillAmount follows the value.
    Handle<Image> fill;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v, bool silently = false);
    float normalizedValue() const;

    bool AcceptsPointer(PointerEventKind kind) const override;
    void OnPointer(PointerEvent& event) override;

private:
    float value_ = 0;
};

// A bar of a value in 0-1 (HP, MP, experience); a label shows a text over it when given.
class ProgressBar : public Component {
public:
    ProgressBar() { SkipFrameHooks(); }
    Handle<Image> fill;
    Handle<Label> label;

    float value() const { return value_; }
    void SetValue(float v);

private:
    float value_ = 1;
};

// A list of its children one under another, clipped to its rectangle and scrolled by the
// wheel. Hidden children take no room.
class ScrollList : public Component, public IPointerHandler, public ILayoutElement {
public:
    ScrollList() { SkipFrameHooks(); }
    float spacing = 8;
    float padding = 8;
    float wheelStep = 60;

    float scrollOffset() const { return offset_; }
    void SetScrollOffset(float offset) { offset_ = offset; }
    float contentHeight() const { return content_; }

    bool AcceptsPointer(PointerEventKind kind) const override {
        return kind == PointerEventKind::Scroll;
    }
    void OnPointer(PointerEvent& event) override;
    void ArrangeChildren(RectTransform& self, UiSystem& ui) override;
    bool ClipsChildren() const override { return true; }

private:
    float offset_ = 0, content_ = 0, view_ = 0;
};

} // namespace engine::ui
