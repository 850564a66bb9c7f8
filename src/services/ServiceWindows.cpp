#include "services/ServiceWindows.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/IAPManager.h"
#include "services/LocalAdvertService.h"
#include "services/LocalStoreService.h"

#include <cmath>
#include <string>

namespace vm {

namespace {

using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::Theme;

// The window's controller sits on a holder that stays active, so that it can open the window
// that a hidden (inactive) panel cannot open itself.
RectTransform& Holder(RectTransform& parent, const std::string& name) {
    RectTransform& holder = engine::ui::CreateElement(name, &parent);
    holder.Stretch();
    return holder;
}

RectTransform& Panel(RectTransform& parent, const std::string& name, Vector2 size,
                     const Theme& theme) {
    RectTransform& panel = engine::ui::CreateElement(name, &parent);
    panel.Place({0.5f, 0.5f}, size);
    auto& image = panel.gameObject().AddComponent<engine::ui::Image>();
    image.color = theme.panel;
    auto& window = panel.gameObject().AddComponent<engine::ui::Window>();
    window.modal = true;
    // Only the buttons answer: Esc must not close a window the service is waiting on.
    window.closeOnEscape = false;
    return panel;
}

engine::ui::Label& Line(RectTransform& panel, const std::string& name, const std::string& text,
                        float y, float fontSize, const Theme& theme) {
    RectTransform& row = engine::ui::CreateElement(name, &panel);
    row.Place({0.5f, 0}, {panel.sizeDelta.x - 40, fontSize * 1.6f}, {0, y});
    return engine::ui::AddLabel(row, "Text", text, fontSize, theme);
}

engine::ui::Button& AddButton(RectTransform& panel, const std::string& name, Vector2 anchor,
                              Vector2 offset, const Theme& theme) {
    RectTransform& r = engine::ui::CreateElement(name, &panel);
    r.Place(anchor, {160, 56}, offset);
    auto& image = r.gameObject().AddComponent<engine::ui::Image>();
    image.color = theme.accent;
    engine::ui::AddLabel(r, "Text", name, theme.fontBody, theme);
    return r.gameObject().AddComponent<engine::ui::Button>();
}

// Opens or closes the window to match what the service is doing; true while it is open.
bool Follow(engine::ui::Window& window, bool open) {
    if (open && !window.IsOpen()) {
        window.Show();
    } else if (!open && window.IsOpen()) {
        window.Hide();
    }
    return open;
}

} // namespace

AdvertWindow& AdvertWindow::Build(RectTransform& parent, LocalAdvertService& service,
                                  const Theme& theme) {
    RectTransform& holder = Holder(parent, "AdvertWindow");
    RectTransform& panel = Panel(holder, "Advert", {640, 360}, theme);
    Line(panel, "Title", "Advert", 24, theme.fontTitle, theme);
    auto& self = holder.gameObject().AddComponent<AdvertWindow>();
    self.service_ = &service;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.countdown = &Line(panel, "Countdown", "", 150, theme.fontBody, theme);
    self.close = &AddButton(panel, "Close", {0.5f, 1}, {0, -24}, theme);
    self.close->onClick.Add([&self] {
        self.service_->Close();
        self.Refresh();
    });
    self.window->Hide();
    self.Refresh();
    return self;
}

void AdvertWindow::Refresh() {
    const auto& showing = service_->CurrentShowing();
    if (!Follow(*window, showing.has_value())) {
        return;
    }
    countdown->text =
        showing->rewardEarned
            ? std::string("Reward earned")
            : engine::Format("Reward in {0} s",
                             static_cast<int>(std::ceil(showing->secondsLeft - 1e-4f)));
}

SimulatedPurchaseWindow& SimulatedPurchaseWindow::Build(RectTransform& parent,
                                                        LocalStoreService& store, IAPManager& iap,
                                                        const Theme& theme) {
    RectTransform& holder = Holder(parent, "SimulatedPurchaseWindow");
    RectTransform& panel = Panel(holder, "Simulated purchase", {720, 360}, theme);
    Line(panel, "Title", "Simulated purchase", 24, theme.fontTitle, theme);
    auto& self = holder.gameObject().AddComponent<SimulatedPurchaseWindow>();
    self.store_ = &store;
    self.iap_ = &iap;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.product = &Line(panel, "Product", "", 150, theme.fontBody, theme);
    auto answer = [&self](LocalStoreService::Choice choice) {
        return [&self, choice] {
            self.store_->Answer(choice);
            self.Refresh();
        };
    };
    self.buy = &AddButton(panel, "Buy", {0.5f, 1}, {-190, -24}, theme);
    self.cancel = &AddButton(panel, "Cancel", {0.5f, 1}, {0, -24}, theme);
    self.fail = &AddButton(panel, "Fail", {0.5f, 1}, {190, -24}, theme);
    self.buy->onClick.Add(answer(LocalStoreService::Choice::Buy));
    self.cancel->onClick.Add(answer(LocalStoreService::Choice::Cancel));
    self.fail->onClick.Add(answer(LocalStoreService::Choice::Fail));
    self.window->Hide();
    self.Refresh();
    return self;
}

void SimulatedPurchaseWindow::Refresh() {
    const auto& asking = store_->AskingFor();
    if (!Follow(*window, asking.has_value())) {
        return;
    }
    auto gems = IAPManager::GemsOf(*asking);
    auto price = iap_->PriceOf(*asking);
    product->text = engine::Format("{0} gems for {1}", gems ? std::to_string(*gems) : *asking,
                                   price ? *price : std::string("(unavailable)"));
}

} // namespace vm
