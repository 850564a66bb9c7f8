/*
 * Shows the gold and gems at the end of a run and continues with an action the caller supplies.
 * Show stores that action and fills the texts before opening the window; the OK button and the
 * window's confirm both lead to Next, which closes it and runs the action once. The text helpers
 * are static and depend on their arguments alone.
 */
#include "ui/SettlementController.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

namespace vm {

namespace {

void Marker(engine::ui::RectTransform& panel, const std::string& name, engine::ui::ImageShape shape,
            const std::string& glyph, engine::Color colour, float y,
            const engine::ui::Theme& theme) {
    const float size = theme.fontTitle * 1.4f;
    auto& icon = engine::ui::CreateElement(name, &panel);
    icon.Place({0.5f, 0}, {size, size}, {-110, y - 2});
    auto& image = icon.gameObject().AddComponent<engine::ui::Image>();
    image.shape = shape;
    image.color = colour;
    image.glyph = glyph;
    // The circle is painted in the mark's colour, so a glyph of that same colour would vanish on
    // it; it takes the panel's colour instead.
    image.glyphColor = shape == engine::ui::ImageShape::Circle ? theme.panel : colour;
}

} // namespace

SettlementController& SettlementController::Build(engine::ui::RectTransform& parent,
                                                  const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "Settlement");
    // As wide as the death window it may open over, so that nothing of it shows beside.
    auto& panel = Panel(holder, "SettlementPanel", {640, 340}, theme);
    auto& self = holder.gameObject().AddComponent<SettlementController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.goldText = &Line(panel, "Gold", "", 70, theme.fontTitle, theme);
    self.gemText = &Line(panel, "Gem", "", 140, theme.fontTitle, theme);
    // The amounts stand beside a coin and a gem, told apart by shape as well as colour.
    Marker(panel, "GoldIcon", engine::ui::ImageShape::Circle, "G", {0.85f, 0.68f, 0.25f, 1}, 70,
           theme);
    Marker(panel, "GemIcon", engine::ui::ImageShape::DiamondFrame, "◆", {0.45f, 0.8f, 0.95f, 1},
           140, theme);
    auto& ok = AddButton(panel, "OK", Locale::OK, {0.5f, 1}, {0, -24}, theme);
    self.confirmButtonText = &ButtonLabel(ok);
    ok.onClick.Add([&self] { self.Next(); });
    self.window->onConfirm = [&self] {
        self.Next();
    };
    self.window->Hide();
    return self;
}

// Going from 100 to 80 gives " 100 > <color=red>80</color>", and from 100 to 130 the same form in
// green. Equal amounts leave the change empty, so just " 100" remains.
std::string SettlementController::GoldText(int orginalGold, int gold) {
    std::string change;
    if (gold < orginalGold) {
        change = engine::Format(" > <color=red>{0}</color>", gold);
    } else if (gold > orginalGold) {
        change = engine::Format(" > <color=green>{0}</color>", gold);
    }
    return engine::Format(" {0}{1}", orginalGold, change);
}

std::string SettlementController::GemText(int gem) {
    return engine::Format(" {0}", gem);
}

void SettlementController::Show(int orginalGold, int gold, int gem,
                                std::function<void()> nextAction) {
    next = std::move(nextAction);
    confirmButtonText->text = Locale::OK();
    goldText->text = GoldText(orginalGold, gold);
    gemText->text = GemText(gem);
    window->Show();
}

void SettlementController::Next() {
    // A second press of OK, or a confirm right after it, finds the window closed and cannot run
    // the action again.
    if (!window->IsOpen()) {
        return;
    }
    window->Hide();
    // Taken out first: the action may load another scene, or show the window again.
    auto action = std::move(next);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. This also
    // has to precede the call, or it would wipe an action that a new Show has just stored.
    next = nullptr;
    if (action) {
        action();
    }
}

} // namespace vm
