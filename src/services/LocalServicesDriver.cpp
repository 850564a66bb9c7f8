/*
 * Connects the local services to a scene: Build puts up windows for those services that are local,
 * and Update drives them. Both reach the services through the two managers, and Update asks for
 * them again every frame instead of keeping pointers.
 */
#include "services/LocalServicesDriver.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "services/AdManager.h"
#include "services/IAPManager.h"
#include "services/LocalAdvertService.h"
#include "services/LocalStoreService.h"
#include "services/ServiceWindows.h"

namespace vm {

namespace {

LocalAdvertService* LocalAdverts() {
    // The cast gives null for any other advert service, which the callers take as nothing to build
    // or update.
    return dynamic_cast<LocalAdvertService*>(&AdManager::Instance().Service());
}

LocalStoreService* LocalStore() {
    return dynamic_cast<LocalStoreService*>(&IAPManager::Instance().Store());
}

} // namespace

LocalServicesDriver& LocalServicesDriver::Build(engine::ui::RectTransform& canvas,
                                                const engine::ui::Theme& theme) {
    auto& self = canvas.gameObject().AddComponent<LocalServicesDriver>();
    if (auto* adverts = LocalAdverts()) {
        LocalBannerStrip::Build(canvas, *adverts, theme);
        AdvertWindow::Build(canvas, *adverts, theme);
    }
    if (auto* store = LocalStore()) {
        SimulatedPurchaseWindow::Build(canvas, *store, IAPManager::Instance(), theme);
    }
    return self;
}

void LocalServicesDriver::Update() {
    if (auto* adverts = LocalAdverts()) {
        // Unscaled time keeps loads and the countdown running while the game is paused by its time
        // scale.
        adverts->Update(engine::Time::unscaledDeltaTime());
    }
    if (auto* store = LocalStore()) {
        store->Update();
    }
}

} // namespace vm
