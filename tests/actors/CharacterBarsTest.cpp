/*
 * Checks the arithmetic of a unit frame bar and of the ratio in RoguelikeUIController. The fixture
 * builds a bar 0 to 200 wide with a main and a shield fill, and records what its change event
 * sends. Tests call the setters and read back widths, labels and events; the cases with a maximum
 * of 0 or less guard the divisions.
 */
#include "actors/RoguelikeUIController.h"
#include "actors/UIUnitFrame_Bar.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::ui::CreateElement;
using engine::ui::Label;
using engine::ui::RectTransform;
using vm::UIUnitFrame_Bar;

class UnitFrameBar : public ::testing::Test, public testing_support::EngineFixture {
public:
    UnitFrameBar() {
        RectTransform& root = CreateElement("Bar", nullptr);
        bar = &root.gameObject().AddComponent<UIUnitFrame_Bar>();
        main = &CreateElement("Fill", &root);
        alt = &CreateElement("Shield", &root);
        bar->m_TargetTransform = main;
        bar->m_AltTargetTransform = alt;
        bar->m_MinWidth = 0;
        bar->m_MaxWidth = 200;
        bar->m_OnChange.Add([this](int v) { changes.push_back(v); });
    }

    UIUnitFrame_Bar* bar = nullptr;
    RectTransform* main = nullptr;
    RectTransform* alt = nullptr;
    std::vector<int> changes;
};

struct FillCase {
    const char* name;
    int maximum, value, shield;
    float mainWidth, altWidth;
};

// The shield's fill reaches from the start to value plus shield, and the scale grows when that sum
// passes the maximum. For 50 of 100 with shield 70 the scale is 120, so the value gets 200 x 50 /
// 120 = 83.3, rounded to 83, and the shield 200. With shield 20 the scale stays 100 and the shield
// reaches 200 x 70 / 100 = 140. Without a shield its fill is 0 wide.
TEST_F(UnitFrameBar, FillsShowTheValueAndAShieldThatNeverSpillsPastTheEnd) {
    const FillCase cases[] = {
        {"half, no shield", 100, 50, 0, 100, 0},
        {"a shield that would overflow shrinks the value's fill", 100, 50, 70, 83, 200},
        {"a shield inside the bar", 100, 50, 20, 100, 140},
        {"full", 100, 100, 0, 200, 0},
        {"a maximum of 0 shows an empty bar", 0, 0, 0, 0, 0},
        {"nothing at all but a shield", 0, 0, 5, 0, 200},
        {"halves round to even: 200 x 1 / 8 = 25", 8, 1, 0, 25, 0},
        {"halves round to even: 200 x 3 / 400 = 1.5", 400, 3, 0, 2, 0},
        {"halves round to even: 200 x 1 / 80 = 2.5", 80, 1, 0, 2, 0},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Away from the case's numbers first, so that every setter below changes something.
        bar->SetMaxValue(12345);
        bar->SetValue(12344);
        bar->SetAddtionalValue(999);
        // Value and shield go in while the maximum is still 12345. The case's own maximum comes
        // last, so SetMaxValue has to lay out both fills anew.
        bar->SetValue(c.value);
        bar->SetAddtionalValue(c.shield);
        bar->SetMaxValue(c.maximum);
        EXPECT_FLOAT_EQ(main->sizeDelta.x, c.mainWidth);
        EXPECT_FLOAT_EQ(alt->sizeDelta.x, c.altWidth);
    }
}

TEST_F(UnitFrameBar, ValuesBelowZeroShowZeroAndALowerMaximumLowersTheValueSilently) {
    bar->SetValue(-5);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(changes, std::vector<int>{0});
    bar->SetValue(0);
    EXPECT_EQ(changes.size(), 1u) << "an unchanged value fires nothing";

    bar->SetValue(80);
    // Cleared so that an event sent by the lowered maximum would show. The value is cut to 60
    // without one, so listeners do not hear of this change.
    changes.clear();
    bar->SetMaxValue(60);
    EXPECT_EQ(bar->value(), 60);
    EXPECT_EQ(bar->maxValue(), 60);
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(main->sizeDelta.x, 200);
    bar->SetMaxValue(-1);
    EXPECT_EQ(bar->maxValue(), 0);
    EXPECT_FLOAT_EQ(main->sizeDelta.x, 0) << "a maximum of 0 never divides by zero";
}

TEST_F(UnitFrameBar, LabelsShowTheValueOrItsShareInPerCent) {
    RectTransform& root = *bar->gameObject().GetComponent<RectTransform>();
    Label& cur = CreateElement("Cur", &root).gameObject().AddComponent<Label>();
    Label& max = CreateElement("Max", &root).gameObject().AddComponent<Label>();
    bar->m_CurValueText = cur;
    bar->m_MaxValueText = max;
    bar->SetMaxValue(3);
    EXPECT_EQ(max.text, "3");
    EXPECT_EQ(cur.text, "") << "a new maximum leaves the value's label alone";
    bar->SetValue(1);
    EXPECT_EQ(cur.text, "1");
    bar->m_TextInPct = true;
    // 1 of 3 is 33.3 per cent, shown as 33. Neither the flag nor a new maximum rewrites this
    // label, so UpdateText is called by hand after both.
    bar->UpdateText();
    EXPECT_EQ(cur.text, "33%");
    bar->SetMaxValue(0);
    bar->UpdateText();
    EXPECT_EQ(cur.text, "0%");
}

TEST(CharacterBarRatio, IsTheShareAndEmptyForAMaximumOfZero) {
    EXPECT_FLOAT_EQ(vm::RoguelikeUIController::Ratio(40, 80), 0.5f);
    EXPECT_FLOAT_EQ(vm::RoguelikeUIController::Ratio(80, 80), 1.0f);
    EXPECT_FLOAT_EQ(vm::RoguelikeUIController::Ratio(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(vm::RoguelikeUIController::Ratio(5, 0), 0.0f);
    EXPECT_FLOAT_EQ(vm::RoguelikeUIController::Ratio(3, -1), 0.0f);
}

} // namespace
