// The windows of the local services, driven by clicks as a player would.

#include "services/ServiceWindows.h"

#include "data/GameManager.h"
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

using vm::LocalStoreService;

// The bottom row of a window centred on the 1920 x 1080 screen, `height` high.
engine::Vector2 BottomRow(float height, float x = 960) {
    return {x, 540 + height / 2 - 24 - 28};
}

TEST(ServiceWindows, TheAdvertWindowCountsDownAndCloses) {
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
    frame(service.settings().loadSeconds);
    EXPECT_FALSE(window.window->IsOpen());
    ASSERT_TRUE(ads.ShowGemAd());
    frame(0.5f);
    ASSERT_TRUE(window.window->IsOpen());
    EXPECT_EQ(window.countdown->text, "Reward in 5 s");
    frame(1.0f);
    EXPECT_EQ(window.countdown->text, "Reward in 4 s");
    for (int i = 0; i < 5; ++i) {
        frame(1.0f);
    }
    EXPECT_EQ(window.countdown->text, "Reward earned");
    f.Click(BottomRow(360));
    EXPECT_FALSE(window.window->IsOpen());
    EXPECT_FALSE(service.CurrentShowing());
    service.JoinDeliveries();
    EXPECT_EQ(ads.ConsumeGemReward(), (vm::AdReward{"GemReward", 20}));
}

TEST(ServiceWindows, ThePurchaseWindowAnswersWithItsThreeButtons) {
    struct Case {
        float x;
        std::vector<bool> results;
    };
    // Buy on the left, Cancel in the middle, Fail on the right.
    const std::vector<Case> cases = {{960 - 190, {true}}, {960, {false}}, {960 + 190, {false}}};
    for (const auto& c : cases) {
        ui_test::UiFixture f;
        engine::MemorySaveStore saves;
        auto local = std::make_unique<LocalStoreService>(saves);
        LocalStoreService& store = *local;
        vm::IAPManager iap(std::move(local));
        std::vector<bool> results;
        iap.OnPurchaseResult.Add([&](bool granted) { results.push_back(granted); });
        engine::ui::Theme theme;
        auto& window = vm::SimulatedPurchaseWindow::Build(*f.canvas, store, iap, theme);
        iap.InitializePurchasing();
        for (int i = 0; i <= LocalStoreService::DefaultSettings().initializeFrames; ++i) {
            store.Update();
        }
        iap.BuyProductID("com.korvo.vandermoot.ipa.resourcepack2");
        f.fx.engine().Tick(0.1f);
        ASSERT_TRUE(window.window->IsOpen());
        EXPECT_EQ(window.product->text, "300 gems for $2.99");
        f.Step();
        f.Click(BottomRow(360, c.x));
        EXPECT_EQ(results, c.results) << c.x;
        EXPECT_FALSE(window.window->IsOpen()) << c.x;
    }
    vm::GameManager::ResetInstance();
}

} // namespace
