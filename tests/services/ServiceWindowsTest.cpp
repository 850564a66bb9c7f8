// The windows of the local services, driven by clicks as a player would.

#include "services/ServiceWindows.h"

#include "data/GameManager.h"
#include "data/Locale.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Window.h"
#include "services/AdManager.h"
#include "services/IAPManager.h"
#include "services/LocalAdvertService.h"
#include "services/LocalStoreService.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using vm::Locale;
using vm::LocalStoreService;

// The windows read the language of the moment, which is process state: each test picks its
// own and leaves the one it found.
class LanguageFor {
public:
    explicit LanguageFor(int language) { Locale::SetLanguage(language); }
    ~LanguageFor() { Locale::SetLanguage(saved_); }
    LanguageFor(const LanguageFor&) = delete;
    LanguageFor& operator=(const LanguageFor&) = delete;

private:
    // Member initializers run before the constructor body, so this reads the language in force
    // before the body switches it. Reading it after SetLanguage would make the destructor restore
    // the test's own choice.
    int saved_ = Locale::Language();
};

// An advert shown and the store asking about a purchase, both windows open over one canvas.
struct OpenWindows {
    OpenWindows() {
        auto localAds = std::make_unique<vm::LocalAdvertService>();
        // The raw pointer is taken before the move, which leaves localAds empty. From then on the
        // manager owns the service and adService only borrows it; store below follows the same
        // pattern.
        adService = localAds.get();
        ads = std::make_unique<vm::AdManager>(std::move(localAds));
        auto localStore = std::make_unique<LocalStoreService>(saves);
        store = localStore.get();
        iap = std::make_unique<vm::IAPManager>(std::move(localStore));
        advert = &vm::AdvertWindow::Build(*f.canvas, *adService, theme);
        purchase = &vm::SimulatedPurchaseWindow::Build(*f.canvas, *store, *iap, theme);
        ads->Config();
        iap->InitializePurchasing();
        // The bound is included, so this makes one update more than initializeFrames: a setting of
        // 2 would give three. The store has to be past its initialization before the purchase
        // below is asked for.
        for (int i = 0; i <= LocalStoreService::DefaultSettings().initializeFrames; ++i) {
            store->Update();
        }
        // One update as long as the whole load time gets the advert loaded, so the ShowGemAd that
        // follows has something to show.
        adService->Update(adService->settings().loadSeconds);
        ads->ShowGemAd();
        iap->BuyProductID("com.korvo.vandermoot.ipa.resourcepack2");
        Frame();
    }
    // The body runs while the members are still alive, so adService can be used here. The showing
    // is closed first, then its deliveries are joined, and the shared GameManager is reset last,
    // once no delivery is left running.
    ~OpenWindows() {
        adService->Close();
        adService->JoinDeliveries();
        vm::GameManager::ResetInstance();
    }
    OpenWindows(const OpenWindows&) = delete;
    OpenWindows& operator=(const OpenWindows&) = delete;

    // The service's time moves first, then the engine ticks and the UI steps, so the labels show
    // the state of this frame rather than the one before.
    void Frame() {
        adService->Update(0.1f);
        f.fx.engine().Tick(0.1f);
        f.Step();
    }
    // The order is part of the contract: three advert texts, then five purchase texts, matched
    // position by position against the lists in the language test.
    std::vector<std::string> Labels() const {
        return {advert->title->text,         advert->countdown->text,  advert->closeLabel->text,
                purchase->title->text,       purchase->product->text,  purchase->buyLabel->text,
                purchase->cancelLabel->text, purchase->failLabel->text};
    }

    ui_test::UiFixture f;
    // Declared ahead of iap because members are destroyed in reverse order: the store service
    // built over these saves goes first, along with the manager that owns it.
    engine::MemorySaveStore saves;
    engine::ui::Theme theme;
    vm::LocalAdvertService* adService = nullptr;
    std::unique_ptr<vm::AdManager> ads;
    LocalStoreService* store = nullptr;
    std::unique_ptr<vm::IAPManager> iap;
    vm::AdvertWindow* advert = nullptr;
    vm::SimulatedPurchaseWindow* purchase = nullptr;
};

// The bottom row of a window centred on the 1920 x 1080 screen, `height` high.
engine::Vector2 BottomRow(float height, float x = 960) {
    // y grows downward. For a height of 360 the window's lower edge is at 540 + 180 = 720, and the
    // click lands 52 above it, at 668.
    return {x, 540 + height / 2 - 24 - 28};
}

TEST(ServiceWindows, TheAdvertWindowCountsDownAndCloses) {
    LanguageFor english(Locale::English);
    ui_test::UiFixture f;
    auto local = std::make_unique<vm::LocalAdvertService>();
    vm::LocalAdvertService& service = *local;
    vm::AdManager ads(std::move(local));
    ads.Config();
    engine::ui::Theme theme;
    auto& window = vm::AdvertWindow::Build(*f.canvas, service, theme);
    auto frame = [&](float seconds) {
        service.Update(seconds);
        f.fx.engine().Tick(seconds);
        f.Step();
    };
    // This covers the whole load in one go. A loaded advert must not open its window by itself;
    // that waits for ShowGemAd.
    frame(service.settings().loadSeconds);
    EXPECT_FALSE(window.window->IsOpen());
    ASSERT_TRUE(ads.ShowGemAd());
    frame(0.5f);
    ASSERT_TRUE(window.window->IsOpen());
    EXPECT_EQ(window.countdown->text, "Reward in 5 s");
    frame(1.0f);
    EXPECT_EQ(window.countdown->text, "Reward in 4 s");
    // 1.5 s of the showing have passed, so these five steps bring it to 6.5 s, beyond the end of
    // the countdown.
    for (int i = 0; i < 5; ++i) {
        frame(1.0f);
    }
    EXPECT_EQ(window.countdown->text, "Reward earned");
    f.Click(BottomRow(360));
    EXPECT_FALSE(window.window->IsOpen());
    EXPECT_FALSE(service.CurrentShowing());
    // Joined before the reward is read, so the check does not race a delivery that is still under
    // way.
    service.JoinDeliveries();
    EXPECT_EQ(ads.ConsumeGemReward(), (vm::AdReward{"GemReward", 20}));
}

TEST(ServiceWindows, ThePurchaseWindowAnswersWithItsThreeButtons) {
    LanguageFor english(Locale::English);
    struct Case {
        float x;
        // The full list of answers is compared, not just the last one, so a button that answered
        // twice or not at all would fail.
        std::vector<bool> results;
    };
    // Buy on the left, Cancel in the middle, Fail on the right.
    const std::vector<Case> cases = {{960 - 190, {true}}, {960, {false}}, {960 + 190, {false}}};
    // Each button gets its own fixture, store and manager, so an answer or an open window from one
    // case cannot carry over to the next.
    for (const auto& c : cases) {
        ui_test::UiFixture f;
        engine::MemorySaveStore saves;
        auto local = std::make_unique<LocalStoreService>(saves);
        LocalStoreService& store = *local;
        vm::IAPManager iap(std::move(local));
        std::vector<bool> results;
        // Subscribed before the purchase starts, so no answer can arrive unheard.
        iap.OnPurchaseResult.Add([&](bool granted) { results.push_back(granted); });
        engine::ui::Theme theme;
        auto& window = vm::SimulatedPurchaseWindow::Build(*f.canvas, store, iap, theme);
        iap.InitializePurchasing();
        for (int i = 0; i <= LocalStoreService::DefaultSettings().initializeFrames; ++i) {
            store.Update();
        }
        iap.BuyProductID("com.korvo.vandermoot.ipa.resourcepack2");
        // This tick is what opens the window and fills in the product text. The UI step further
        // down then runs with the window open, before the click is sent.
        f.fx.engine().Tick(0.1f);
        ASSERT_TRUE(window.window->IsOpen());
        EXPECT_EQ(window.product->text, "300 gems for $2.99");
        f.Step();
        f.Click(BottomRow(360, c.x));
        EXPECT_EQ(results, c.results) << c.x;
        EXPECT_FALSE(window.window->IsOpen()) << c.x;
    }
    // GameManager is shared by the whole process; resetting it keeps what a granted purchase left
    // there out of later tests.
    vm::GameManager::ResetInstance();
}

// A change of language while both windows are open reaches every label on the next frame.
TEST(ServiceWindows, EveryLabelOfAnOpenWindowFollowsTheLanguage) {
    struct Case {
        int language;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {Locale::English,
         {"Advert", "Reward in 5 s", "Close", "Simulated purchase", "300 gems for $2.99", "Buy",
          "Cancel", "Fail"}},
        {Locale::ChineseSimplified,
         {"广告", "5 秒后获得奖励", "关闭", "模拟购买", "300 宝石，售价 $2.99", "购买", "取消",
          "模拟失败"}},
        {Locale::ChineseTraditional,
         {"廣告", "5 秒後獲得獎勵", "關閉", "模擬購買", "300 寶石，售價 $2.99", "購買", "取消",
          "模擬失敗"}},
    };
    // Declared before the windows so that they are built in English. Its destructor also undoes
    // the switches made in the loop below.
    LanguageFor english(Locale::English);
    OpenWindows open;
    ASSERT_TRUE(open.advert->window->IsOpen());
    ASSERT_TRUE(open.purchase->window->IsOpen());
    EXPECT_EQ(open.Labels(), cases[0].labels);
    // Back and forth, so that no language is only the one the windows were built in.
    for (const Case* c : {&cases[2], &cases[1], &cases[0], &cases[1]}) {
        Locale::SetLanguage(c->language);
        // Each frame moves the advert on by 0.1 s. With the frame of the OpenWindows constructor
        // the loop ends at about 0.5 s, where the countdown still reads 5, so one expected list
        // per language is enough.
        open.Frame();
        EXPECT_EQ(open.Labels(), c->labels) << "language " << c->language;
    }
}

} // namespace

namespace {

// The comparisons are strict, so rectangles that merely touch do not overlap: one ending at x = 10
// and one starting at x = 10 give false.
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Wide and narrow windows: the banner stands in the bottom-right corner, and never over the
// bottom centre, where the battle's spell slots are.
TEST(ServiceWindows, TheBannerStripKeepsTheBottomCentreFreeAtEverySize) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1920, 1080}, {1280, 720},  {2560, 1080},
                          {1024, 768},  {1600, 1200}, {1080, 1920}};
    ui_test::UiFixture f;
    vm::LocalAdvertService service;
    vm::LocalBannerStrip& strip = vm::LocalBannerStrip::Build(*f.canvas, service, {});
    f.Step();
    EXPECT_FALSE(strip.strip->gameObject().activeSelf()) << "nothing before a banner is made";
    // Showing is asked for before the load time has passed. The single update after it covers that
    // time, so the banner is up before the first size is tried.
    service.CreateBanner("banner", nullptr);
    service.LoadBanner();
    service.ShowBanner();
    service.Update(service.settings().loadSeconds);
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // The order matters: the strip is refreshed for the new screen, then laid out, and only
        // then is its rectangle read. Reading it earlier would test the previous size.
        f.ui.SetScreen(size.w, size.h);
        strip.Refresh();
        f.ui.Layout();
        // Rectangles are in the canvas's reference units, which need not equal the pixels passed
        // to SetScreen, so the expected edges are taken from here and not from size.
        const engine::Vector2 screen = f.ui.referenceSize();
        // The bottom centre: the spell slots' row and what stands above it.
        const engine::ui::Rect kept{screen.x / 2 - vm::LocalBannerStrip::KeptHalfWidth,
                                    screen.y - 200, 2 * vm::LocalBannerStrip::KeptHalfWidth, 200};
        ASSERT_TRUE(strip.strip->gameObject().activeSelf());
        const engine::ui::Rect r = strip.strip->rect();
        EXPECT_FALSE(Overlap(r, kept));
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.xMax(), screen.x + 0.01f);
        EXPECT_NEAR(r.yMax(), screen.y - vm::LocalBannerStrip::Margin, 0.01f) << "at the bottom";
    }
    service.HideBanner();
    // The strip takes up the hidden state when it is refreshed.
    strip.Refresh();
    EXPECT_FALSE(strip.strip->gameObject().activeSelf());
}

} // namespace
