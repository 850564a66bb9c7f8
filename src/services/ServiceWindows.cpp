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
#include "ui/WindowParts.h"

#include <cmath>
#include <string>

namespace vm {

using engine::ui::RectTransform;
using engine::ui::Theme;
using window_parts::AddButton;
using window_parts::Follow;
using window_parts::Holder;
using window_parts::Line;
using window_parts::Panel;

AdvertWindow& AdvertWindow::Build(RectTransform& parent, LocalAdvertService& service,
                                  const Theme& theme) {
    RectTransform& holder = Holder(parent, "AdvertWindow");
    RectTransform& panel = Panel(holder, "Advert", {640, 360}, theme);
    Line(panel, "Title", "Advert", 24, theme.fontTitle, theme);
    auto& self = holder.gameObject().AddComponent<AdvertWindow>();
    self.service_ = &service;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.countdown = &Line(panel, "Countdown", "", 150, theme.fontBody, theme);
    self.close = &AddButton(panel, "Close", "Close", {0.5f, 1}, {0, -24}, theme);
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
    self.buy = &AddButton(panel, "Buy", "Buy", {0.5f, 1}, {-190, -24}, theme);
    self.cancel = &AddButton(panel, "Cancel", "Cancel", {0.5f, 1}, {0, -24}, theme);
    self.fail = &AddButton(panel, "Fail", "Fail", {0.5f, 1}, {190, -24}, theme);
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
