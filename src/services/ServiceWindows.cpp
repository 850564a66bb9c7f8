/*
 * Builds and refreshes the advert window, the banner strip and the simulated purchase window. Each
 * holds a plain pointer to its service, which must outlive it, and keeps no copy of the service's
 * state: Refresh reads that state and opens, closes or fills the window to match. Input goes the
 * other way, from a button or key to the service, and both windows then refresh at once so that
 * the answer shows.
 */
#include "services/ServiceWindows.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "services/IAPManager.h"
#include "services/LocalAdvertService.h"
#include "services/LocalStoreService.h"

#include <algorithm>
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
// {0} is filled with the whole seconds left, so every language needs the placeholder.
constexpr Texts RewardIn{"Reward in {0} s", "{0} 秒后获得奖励", "{0} 秒後獲得獎勵"};
constexpr Texts RewardEarned{"Reward earned", "已获得奖励", "已獲得獎勵"};
constexpr Texts Close{"Close", "关闭", "關閉"};
constexpr Texts PurchaseTitle{"Simulated purchase", "模拟购买", "模擬購買"};
// {0} is the number of gems and {1} the price; a translation may move them but must keep both.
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

// Gives the offset from the screen's centre at which an advert of this size covers the given
// windows least. With a 1920 by 1080 screen, a window from (710, 190) to (1210, 890) and an advert
// of 640 by 360, the room above is 190 - 32 = 158 high, 202 short. The room on the left is 710 -
// 32 = 678 wide and fits, so the centre goes to x = 355 and the result is (-605, 0).
engine::Vector2 AdvertWindow::ClearOf(const std::vector<engine::ui::Rect>& covered,
                                      engine::Vector2 screen, engine::Vector2 size) {
    if (covered.empty()) {
        return {0, 0};
    }
    // Grows into the one rectangle that encloses all the windows: spans of 100 to 300 and 500 to
    // 700 become 100 to 700, and the gap between them counts as covered.
    engine::ui::Rect all = covered.front();
    for (const auto& r : covered) {
        const float left = std::min(all.x, r.x), top = std::min(all.y, r.y);
        all = {left, top, std::max(all.xMax(), r.xMax()) - left,
               std::max(all.yMax(), r.yMax()) - top};
    }
    constexpr float Margin = 16;
    // The room above, below, left and right of the windows, each with where the advert's
    // centre stands in it (offsets from the screen's centre).
    struct Room {
        float width, height;
        engine::Vector2 centre;
    };
    // Two margins come off the side facing the windows, one for each edge of the advert; the
    // centre is the middle of the whole strip.
    const Room rooms[] = {
        {screen.x, all.y - 2 * Margin, {screen.x / 2, all.y / 2}},
        {screen.x, screen.y - all.yMax() - 2 * Margin, {screen.x / 2, (all.yMax() + screen.y) / 2}},
        {all.x - 2 * Margin, screen.y, {all.x / 2, screen.y / 2}},
        {screen.x - all.xMax() - 2 * Margin, screen.y, {(all.xMax() + screen.x) / 2, screen.y / 2}},
    };
    const Room* best = &rooms[0];
    float bestShortfall = 1e9f;
    for (const Room& room : rooms) {
        // Counts only what is missing, so extra width cannot make up for too little height; 0
        // means that the advert fits.
        const float shortfall =
            std::max(0.0f, size.x - room.width) + std::max(0.0f, size.y - room.height);
        // The strict comparison lets the earlier room win a tie, in the order above, below, left,
        // right. When nothing fits, the room with the smallest shortfall is still used.
        if (shortfall < bestShortfall) {
            best = &room;
            bestShortfall = shortfall;
        }
    }
    return best->centre - screen / 2;
}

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
    // Refreshing straight after the service has dropped the advert lets the window follow at once.
    // The handler refers to the component itself, so it must not outlive it.
    auto close = [&self] {
        self.service_->Close();
        self.Refresh();
    };
    self.close->onClick.Add(close);
    // The window has one button: Enter and Esc both press it, before and after the reward.
    self.window->onConfirm = close;
    self.window->onCancel = close;
    // Hidden before the first Refresh, so an advert that is already up is treated as newly opened
    // and gets its position.
    self.window->Hide();
    self.Refresh();
    return self;
}

void AdvertWindow::Refresh() {
    const auto& showing = service_->CurrentShowing();
    // Read before Follow, which may open the window; afterwards a new opening could no longer be
    // told from one that was already there.
    const bool wasOpen = window->IsOpen();
    // This return also guards the reads of showing below, which has no value when no advert is up.
    if (!Follow(*window, showing.has_value())) {
        return;
    }
    // The place is worked out only on opening, so the advert does not jump while it is up.
    if (!wasOpen) {
        // The advert stands beside the window it was asked from (the death window, the item
        // window), never over it.
        auto& ui = engine::ui::UiSystem::Of(gameObject().engine());
        std::vector<engine::ui::Rect> covered;
        for (const engine::ui::Window* other : ui.OpenWindows()) {
            if (other != window) {
                // Each assign replaces the one before, so only the last other window in the list
                // is kept clear of.
                covered.assign(1, other->GetComponent<RectTransform>()->rect());
            }
        }
        auto* panel = window->GetComponent<RectTransform>();
        panel->anchoredPosition = ClearOf(covered, ui.referenceSize(), panel->sizeDelta);
    }
    title->text = Text(AdvertTitle);
    closeLabel->text = Text(Close);
    // The seconds are rounded up, so 4.2 reads as 5 and the text does not reach 0 while time is
    // left. The small subtraction absorbs float error: 4.00005 reads as 4 instead of 5.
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
    // The component sits on the holder and not on the strip, because Refresh switches the strip's
    // object off and must still be able to switch it on again.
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
    // The frame lies over the whole strip; if it took part in hit tests, it could catch the clicks
    // meant for the strip's button.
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
    // Both flags are needed: a banner asked to show while it is still loading appears when the
    // load succeeds, and one that failed stays hidden.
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
    // Makes a handler for one choice, so buttons and keys share the same steps. The choice is
    // captured by value because the parameter is gone by the time the handler runs.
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
    // The keys reach only Buy and Cancel; a simulated failure has to be chosen with its own
    // button.
    self.window->onConfirm = answer(LocalStoreService::Choice::Buy);
    self.window->onCancel = answer(LocalStoreService::Choice::Cancel);
    self.window->Hide();
    self.Refresh();
    return self;
}

void SimulatedPurchaseWindow::Refresh() {
    const auto& asking = store_->AskingFor();
    // Past this point asking has a value, which the lookups below rely on.
    if (!Follow(*window, asking.has_value())) {
        return;
    }
    auto gems = IAPManager::GemsOf(*asking);
    auto price = iap_->PriceOf(*asking);
    title->text = Text(PurchaseTitle);
    buyLabel->text = Text(Buy);
    cancelLabel->text = Text(Cancel);
    failLabel->text = Text(Fail);
    // An id that is not a gem pack is shown as it stands in place of the gems. A pack of 300
    // without a price reads "300 gems for (unavailable)".
    product->text = engine::Format(Text(GemsFor), gems ? std::to_string(*gems) : *asking,
                                   price ? *price : Text(Unavailable));
}

} // namespace vm
