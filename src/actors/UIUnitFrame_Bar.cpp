/*
 * Turns a value, its maximum and an extra amount into two fill widths and label texts. Each setter
 * raises negatives to 0, returns early if nothing changed, stores the number and then resizes the
 * fills from the stored fields. Only SetValue raises the change event.
 */
#include "actors/UIUnitFrame_Bar.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vm {

float UIUnitFrame_Bar::FillWidth(float minWidth, float maxWidth, double shown, double whole) {
    // Written as a negation so that a NaN whole also takes this exit.
    if (!(whole > 0)) {
        return minWidth;
    }
    // nearbyint in the default rounding mode takes halves to the even neighbour.
    double width = minWidth + (static_cast<double>(maxWidth) - minWidth) * shown / whole;
    return static_cast<float>(std::nearbyint(width));
}

void UIUnitFrame_Bar::SetValue(int v) {
    v = std::max(v, 0);
    if (v == m_CurValue) {
        return;
    }
    m_CurValue = v;
    UpdateText();
    UpdateBarFill();
    // Raised last, so listeners find the label and fills already updated.
    m_OnChange(m_CurValue);
}

void UIUnitFrame_Bar::SetMaxValue(int v) {
    v = std::max(v, 0);
    if (v == m_MaxValue) {
        return;
    }
    m_MaxValue = v;
    m_CurValue = std::min(m_CurValue, m_MaxValue);
    if (engine::ui::Label* label = m_MaxValueText.Get()) {
        label->text = std::to_string(m_MaxValue);
    }
    UpdateBarFill();
}

void UIUnitFrame_Bar::SetAddtionalValue(int v) {
    v = std::max(v, 0);
    if (v == m_AdditionValue) {
        return;
    }
    m_AdditionValue = v;
    UpdateBarFill();
}

void UIUnitFrame_Bar::UpdateText() {
    engine::ui::Label* label = m_CurValueText.Get();
    if (label == nullptr) {
        return;
    }
    if (!m_TextInPct) {
        label->text = std::to_string(m_CurValue);
        return;
    }
    // A bar with no maximum reads 0 per cent rather than dividing by zero.
    double pct = m_MaxValue > 0 ? static_cast<double>(m_CurValue) / m_MaxValue * 100.0 : 0.0;
    label->text = std::to_string(static_cast<long long>(std::nearbyint(pct))) + "%";
}

void UIUnitFrame_Bar::UpdateBarFill() {
    engine::ui::RectTransform* main = m_TargetTransform.Get();
    if (main == nullptr) {
        return;
    }
    // Summed as double because two large ints could overflow. With value 80, extra 40 and maximum
    // 100, whole becomes 120; for widths 0 to 100 the main fill is 67 and the second 100.
    const double shown = static_cast<double>(m_CurValue) + m_AdditionValue;
    const double whole = std::max(static_cast<double>(m_MaxValue), shown);
    main->sizeDelta.x = FillWidth(m_MinWidth, m_MaxWidth, m_CurValue, whole);
    if (engine::ui::RectTransform* alt = m_AltTargetTransform.Get()) {
        // This width covers value plus extra, not the extra alone; with no extra it is 0, even
        // when m_MinWidth is larger.
        alt->sizeDelta.x =
            m_AdditionValue >= 1 ? FillWidth(m_MinWidth, m_MaxWidth, shown, whole) : 0.0f;
    }
}

} // namespace vm
