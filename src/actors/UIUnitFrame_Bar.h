#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine::ui {
class Label;
class RectTransform;
} // namespace engine::ui

namespace vm {

// A bar of a whole-number value (HP, MP) with a second fill for the damage shield. The fills are
// sized in reference pixels; a shield that would run past the end shrinks the value's fill
// instead, so both always fit inside the bar. A maximum of 0 shows an empty bar.
class UIUnitFrame_Bar : public engine::Component {
public:
    UIUnitFrame_Bar() { SkipFrameHooks(); }

    engine::Handle<engine::ui::RectTransform> m_TargetTransform;
    engine::Handle<engine::ui::RectTransform> m_AltTargetTransform;
    int m_MaxValue = 100;
    int m_CurValue = 100;
    int m_AdditionValue = 0;
    float m_MinWidth = 0;
    float m_MaxWidth = 100;
    engine::Handle<engine::ui::Label> m_CurValueText;
    engine::Handle<engine::ui::Label> m_MaxValueText;
    bool m_TextInPct = false;
    engine::Event<int> m_OnChange;

    int value() const { return m_CurValue; }
    void setValue(int v) { SetValue(v); }
    int maxValue() const { return m_MaxValue; }
    void setMaxValue(int v) { SetMaxValue(v); }

    // Below 0 counts as 0; an unchanged value changes nothing.
    void SetValue(int v);
    // Lowers a value above the new maximum without a change event.
    void SetMaxValue(int v);
    void SetAddtionalValue(int v);
    void UpdateText();
    void UpdateBarFill();

    // The width of a fill showing `shown` of a bar whose whole is `whole`, rounded half to even;
    // a whole of 0 or less gives the empty width.
    static float FillWidth(float minWidth, float maxWidth, double shown, double whole);
};

} // namespace vm
