#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <string>

namespace engine::ui {
class Button;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class LocalAdvertService;
class IAPManager;
class LocalStoreService;

// The "Advert" window of the local advert service: open while an advert is up, with its
// countdown and Close (which forfeits the reward while the countdown runs).
class AdvertWindow final : public engine::Component {
public:
    // Builds the window under `parent`; `service` must outlive it.
    static AdvertWindow& Build(engine::ui::RectTransform& parent, LocalAdvertService& service,
                               const engine::ui::Theme& theme);

    void Update() override { Refresh(); }
    // Follows the service: opens, counts down, closes.
    void Refresh();

    engine::ui::Window* window = nullptr;
    engine::ui::Label* countdown = nullptr;
    engine::ui::Button* close = nullptr;

private:
    LocalAdvertService* service_ = nullptr;
};

// The "Simulated purchase" window of the local store: open while the store asks about a
// purchase, with the pack and its price, and Buy, Cancel and Fail.
class SimulatedPurchaseWindow final : public engine::Component {
public:
    // `store` and `iap` must outlive the window.
    static SimulatedPurchaseWindow& Build(engine::ui::RectTransform& parent,
                                          LocalStoreService& store, IAPManager& iap,
                                          const engine::ui::Theme& theme);

    void Update() override { Refresh(); }
    void Refresh();

    engine::ui::Window* window = nullptr;
    engine::ui::Label* product = nullptr;
    engine::ui::Button* buy = nullptr;
    engine::ui::Button* cancel = nullptr;
    engine::ui::Button* fail = nullptr;

private:
    LocalStoreService* store_ = nullptr;
    IAPManager* iap_ = nullptr;
};

} // namespace vm
