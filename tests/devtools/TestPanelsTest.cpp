// The two test panels: their buttons at fixed pixels, and what a press does.

#include "devtools/FakeImmediateGui.h"
#include "devtools/GUIControl.h"
#include "devtools/PosDebug.h"
#include "engine/GameObject.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using devtools_test::FakeImmediateGui;

// Draws the two panels through a scripted GUI and checks where their controls land and what a
// press writes to the log. Each test builds its objects in the fixture's engine, then calls Draw
// for one GUI event. The drawn controls stay in gui and the messages in the fixture's log, where
// the assertions read them.
class TestPanels : public ::testing::Test, public testing_support::EngineFixture {
public:
    // Both the controls and the pending press are replaced on entry, so a press that no button
    // took can't leak into the next event. The empty default presses nothing, since the fake
    // refuses an empty label.
    void Draw(const std::string& press = "") {
        gui.drawn.clear();
        gui.press = press;
        engine::ImmediateGui::Scope lend(gui);
        engine().DrawGUI();
    }
    FakeImmediateGui gui;
};

TEST_F(TestPanels, GUIControlPlacesItsButtonsAtTheirPixels) {
    engine().CreateObject("Tester").AddComponent<vm::GUIControl>();
    clock().Step();
    Draw();
    struct Place {
        const char* label;
        float x, y;
    };
    const std::vector<Place> expected = {
        {"Unarmed", 1115, 310},      {"Relax", 1115, 265},       {"Left Sword", 1065, 530},
        {"Right Sword", 1165, 530},  {"Left Mace", 1065, 560},   {"Right Mace", 1165, 560},
        {"Right Dagger", 1165, 590}, {"Left Item", 1065, 620},   {"Attack L", 25, 85},
        {"Attack R", 130, 85},       {"Cast Atk Left", 25, 330}, {"Cast Atk Right", 125, 330},
        {"Cast AOE", 25, 425},       {"Cast Buff", 25, 400},     {"Cast Summon", 25, 450},
        {"Death", 30, 270},
    };
    // The count must match before the lookup by label: with 16 distinct labels all found among 16
    // controls, an extra control has no room to hide.
    ASSERT_EQ(gui.drawn.size(), expected.size());
    for (const Place& p : expected) {
        const auto* control = gui.Find(p.label);
        ASSERT_NE(control, nullptr) << p.label;
        EXPECT_EQ(control->rect, (engine::GuiRect{p.x, p.y, 100, 30})) << p.label;
        EXPECT_FALSE(control->inArea) << p.label;
    }
}

TEST_F(TestPanels, GUIControlWithoutItsCharacterPartsOnlyLogs) {
    engine().CreateObject("Tester").AddComponent<vm::GUIControl>();
    clock().Step();
    // One event per label, because the fake holds a single press at a time.
    for (const char* label : {"Unarmed", "Relax", "Attack L", "Cast AOE", "Death"}) {
        Draw(label);
    }
    EXPECT_TRUE(log().Contains("Unarmed"));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u) << log().Dump();
}

TEST_F(TestPanels, PosDebugLogsTheTargetsWorldAndLocalPositions) {
    engine::GameObject& parent = engine().CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    engine::GameObject& target = engine().CreateObject("Target");
    target.transform().SetParent(&parent.transform());
    // Set after SetParent so that the offset is relative to the parent: 10 + 1.5 gives the world x
    // of 11.50 expected below, while y and z stay the same.
    target.transform().SetLocalPosition({1.5f, 2, -3});
    auto& panel = engine().CreateObject("Panel").AddComponent<vm::PosDebug>();
    panel.target = &target;
    Draw();
    ASSERT_NE(gui.Find("Show Pos"), nullptr);
    EXPECT_EQ(gui.Find("Show Pos")->rect, (engine::GuiRect{1215, 310, 100, 30}));
    // Drawing alone must log nothing; only the second event, with the press, may.
    EXPECT_FALSE(log().Contains("position"));
    Draw("Show Pos");
    EXPECT_TRUE(log().Contains("position: (11.50, 2.00, -3.00)")) << log().Dump();
    EXPECT_TRUE(log().Contains("localPosition: (1.50, 2.00, -3.00)")) << log().Dump();
}

} // namespace
