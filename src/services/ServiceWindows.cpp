#include "services/ServiceWindows.h"

#include "data/Locale.h"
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
using window_parts::ButtonLabel;
using window_parts::Follow;
using window_parts::Holder;
using window_parts::Line;
using window_parts::Panel;

namespace {

// The texts of the two windows. They belong to the local stand-ins of the outside services, not
// to the game's shipped interface texts, so they live here with the windows.
struct Texts {
    const char* english;
    const char* simplified;
    const char* traditional;
};

constexpr Texts AdvertTitle{"Advert", "广告", "廣告"};
constexpr Texts RewardIn{"Reward in {0} s", "{0} 秒后获得奖励", "{0} 秒後獲得獎勵"};
constexpr Texts RewardEarned{"Reward earned", "已获得奖励", "已獲得獎勵"};
constexpr Texts Close{"Close", "关闭", "關閉"};
constexpr Texts PurchaseTitle{"Simulated purchase", "模拟购买", "模擬購買"};
constexpr Texts GemsFor{"{0} gems for {1}", "{0} 宝石，售价 {1}", "{0} 寶石，售價 {1}"};
constexpr Texts Unavailable{"(unavailable)", "（暂不可购买）", "（暫不可購買）"};
constexpr Texts Buy{"Buy", "购买", "購買"};
constexpr Texts Cancel{"Cancel", "取消", "取消"};
constexpr Texts Fail{"Fail", "模拟失败", "模擬失敗"};
constexpr Texts BannerText{"Advert · simulated banner", "广告 · 模拟横幅", "廣告 · 模擬橫幅"};

// Chosen at every call, as the game's own texts are, so a refresh after a change of language
// shows the new one.
std::string Text(const Texts& texts) {
    return Locale::Choose(texts.english, texts.simplified, texts.traditional);
}

} // namespace

AdvertWindow& AdvertWindow::Build(RectTransform& parent, LocalAdvertService& service,
                                  const Theme& theme) {
    RectTransform& holder = Holder(parent, "AdvertWindow");
    RectTransform& panel = Panel(holder, "Advert", {640, 360}, theme);
    auto& self = holder.gameObject().AddComponent<AdvertWindow>();
    self.service_ = &service;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.title = &Line(panel, "Title", Text(AdvertTitle), 24, theme.fontTitle, theme);
    self.countdown = &Line(panel, "Countdown", "", 150, theme.fontBody, theme);
    self.close = &AddButton(panel, "Close", Text(Close), {0.5f, 1}, {0, -24}, theme);
    self.closeLabel = &ButtonLabel(*self.close);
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
    title->text = Text(AdvertTitle);
    closeLabel->text = Text(Close);
    countdown->text =
        showing->rewardEarned
            ? Text(RewardEarned)
            : engine::Format(Text(RewardIn),
                             static_cast<int>(std::ceil(showing->secondsLeft - 1e-4f)));
}

LocalBannerStrip& LocalBannerStrip::Build(RectTransform& parent, LocalAdvertService& service,
                                          const Theme& theme) {
    RectTransform& holder = engine::ui::CreateElement("AdvertBanner", &parent);
    holder.Stretch();
    auto& self = holder.gameObject().AddComponent<LocalBannerStrip>();
    self.service_ = &service;
    RectTransform& strip = engine::ui::CreateElement("Banner", &holder);
    strip.Place({1, 1}, {Width, Height}, {-Margin, -Margin});
    auto& back = strip.gameObject().AddComponent<engine::ui::Image>();
    back.color = theme.panel;
    RectTransform& frame = engine::ui::CreateElement("Frame", &strip);
    frame.Stretch();
    auto& line = frame.gameObject().AddComponent<engine::ui::Image>();
    line.shape = engine::ui::ImageShape::Frame;
    line.color = theme.frame;
    line.raycastTarget = false;
    self.label = &engine::ui::AddLabel(strip, "Text", Text(BannerText), theme.fontSmall, theme);
    auto& button = strip.gameObject().AddComponent<engine::ui::Button>();
    button.onClick.Add([&self] { self.service_->ClickBanner(); });
    self.strip = &strip;
    self.Refresh();
    return self;
}

void LocalBannerStrip::Refresh() {
    const LocalAdvertService::Banner& banner = service_->banner();
    const bool shown = banner.loaded && banner.shown;
    strip->gameObject().SetActive(shown);
    if (!shown) {
        return;
    }
    label->text = Text(BannerText);
}

SimulatedPurchaseWindow& SimulatedPurchaseWindow::Build(RectTransform& parent,
                                                        LocalStoreService& store, IAPManager& iap,
                                                        const Theme& theme) {
    RectTransform& holder = Holder(parent, "SimulatedPurchaseWindow");
    RectTransform& panel = Panel(holder, "Simulated purchase", {720, 360}, theme);
    auto& self = holder.gameObject().AddComponent<SimulatedPurchaseWindow>();
    self.store_ = &store;
    self.iap_ = &iap;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.title = &Line(panel, "Title", Text(PurchaseTitle), 24, theme.fontTitle, theme);
    self.product = &Line(panel, "Product", "", 150, theme.fontBody, theme);
    auto answer = [&self](LocalStoreService::Choice choice) {
        return [&self, choice] {
            self.store_->Answer(choice);
            self.Refresh();
        };
    };
    self.buy = &AddButton(panel, "Buy", Text(Buy), {0.5f, 1}, {-190, -24}, theme);
    self.cancel = &AddButton(panel, "Cancel", Text(Cancel), {0.5f, 1}, {0, -24}, theme);
    self.fail = &AddButton(panel, "Fail", Text(Fail), {0.5f, 1}, {190, -24}, theme);
    self.buyLabel = &ButtonLabel(*self.buy);
    self.cancelLabel = &ButtonLabel(*self.cancel);
    self.failLabel = &ButtonLabel(*self.fail);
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
    title->text = Text(PurchaseTitle);
    buyLabel->text = Text(Buy);
    cancelLabel->text = Text(Cancel);
    failLabel->text = Text(Fail);
    product->text = engine::Format(Text(GemsFor), gems ? std::to_string(*gems) : *asking,
                                   price ? *price : Text(Unavailable));
}

} // namespace vm
