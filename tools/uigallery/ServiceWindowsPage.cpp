/*
 * Runs the local advert and store services without a game loop and shows both of their windows
 * side by side. Build creates the services, hands them to their managers, builds the windows over
 * them and then passes time by hand until there is something to show. The managers own the
 * services, while the plain pointers kept beside them serve the windows and the manual updates.
 */
#include "ServiceWindowsPage.h"

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/AdManager.h"
#include "services/IAPManager.h"
#include "services/LocalAdvertService.h"
#include "services/LocalStoreService.h"
#include "services/ServiceWindows.h"

namespace gallery {

using engine::Vector2;
using engine::ui::RectTransform;

// The services outlive the windows that show them.
struct ServiceWindowsPage::Services {
    // Declared first so that it is destroyed last, after the manager holding the store that was
    // built on it.
    engine::MemorySaveStore saves;
    // Not owned: the advert belongs to ads and the store to iap, so these pointers are good only
    // as long as those managers.
    vm::LocalAdvertService* advert = nullptr;
    vm::LocalStoreService* store = nullptr;
    std::unique_ptr<vm::AdManager> ads;
    std::unique_ptr<vm::IAPManager> iap;
};

// Defined here, as is the destructor, because unique_ptr needs the complete Services type, which
// the header only declares.
ServiceWindowsPage::ServiceWindowsPage() = default;

// Without a Build there is nothing to close. Otherwise the advert is closed and its deliveries
// joined while the services still exist, since services_ is freed only after this body.
ServiceWindowsPage::~ServiceWindowsPage() {
    if (services_ != nullptr) {
        services_->advert->Close();
        services_->advert->JoinDeliveries();
    }
}

void ServiceWindowsPage::Build(engine::Engine& /*engine*/, RectTransform& canvas,
                               const engine::ui::Theme& theme) {
    services_ = std::make_unique<Services>();
    Services& s = *services_;
    auto advert = std::make_unique<vm::LocalAdvertService>();
    s.advert = advert.get();
    s.ads = std::make_unique<vm::AdManager>(std::move(advert));
    auto store = std::make_unique<vm::LocalStoreService>(s.saves);
    s.store = store.get();
    s.iap = std::make_unique<vm::IAPManager>(std::move(store));

    auto& advertWindow = vm::AdvertWindow::Build(canvas, *s.advert, theme);
    auto& purchaseWindow = vm::SimulatedPurchaseWindow::Build(canvas, *s.store, *s.iap, theme);
    auto place = [](engine::ui::Window& window, Vector2 offset) {
        auto* panel = window.gameObject().GetComponent<RectTransform>();
        panel->Place({0.5f, 0.5f}, panel->sizeDelta, offset);
    };
    place(*advertWindow.window, {-400, 0});
    place(*purchaseWindow.window, {420, 0});

    s.ads->Config();
    // One step as long as the whole load time, taken before the advert is asked for; the half
    // second after ShowGemAd then moves the shown advert on.
    s.advert->Update(s.advert->settings().loadSeconds);
    s.ads->ShowGemAd();
    s.advert->Update(0.5f);
    s.iap->InitializePurchasing();
    // The bound is inclusive, so a setting of 2 would give three updates, all before the purchase
    // is requested.
    for (int i = 0; i <= vm::LocalStoreService::DefaultSettings().initializeFrames; ++i) {
        s.store->Update();
    }
    s.iap->BuyProductID("com.korvo.vandermoot.ipa.resourcepack4");
}

} // namespace gallery
