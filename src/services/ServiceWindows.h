#pragma once

#include "engine/Component.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Theme.h"

#include <string>
#include <vector>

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
// countdown and Close (which forfeits the reward while the countdown runs). Its texts follow the
// language of the moment, frame by frame, like the countdown.
class AdvertWindow final : public engine::Component {
public:
    // Builds the window under `parent`; `service` must outlive it.
    static AdvertWindow& Build(engine::ui::RectTransform& parent, LocalAdvertService& service,
                               const engine::ui::Theme& theme);

    void Update() override { Refresh(); }
    // Follows the service: opens, counts down, closes.
    void Refresh();
    // Where a window of `size` stands (its offset from the screen's centre, reference pixels)
    // so as to cover none of the `covered` rectangles: in the largest room beside them.
    static engine::Vector2 ClearOf(const std::vector<engine::ui::Rect>& covered,
                                   engine::Vector2 screen, engine::Vector2 size);

    engine::ui::Window* window = nullptr;
    engine::ui::Label* title = nullptr;
    engine::ui::Label* countdown = nullptr;
    engine::ui::Button* close = nullptr;
    engine::ui::Label* closeLabel = nullptr;

private:
    LocalAdvertService* service_ = nullptr;
};

// The banner of the local advert service: a strip in the bottom-right corner while the banner is
// loaded and shown. The bottom centre is the game's (the battle's spell slots stand there); the
// interface is never narrower than 1920 reference pixels, so the corner always leaves it free.
// A click opens the advert.
class LocalBannerStrip final : public engine::Component {
public:
    // Reference pixels of the strip, and the half width of the bottom centre it keeps clear.
    static constexpr float Width = 468;
    static constexpr float Height = 60;
    static constexpr float Margin = 24;
    static constexpr float KeptHalfWidth = 450;

    // Builds the strip under `parent`; `service` must outlive it.
    static LocalBannerStrip& Build(engine::ui::RectTransform& parent, LocalAdvertService& service,
                                   const engine::ui::Theme& theme);

    void Update() override { Refresh(); }
    // Follows the service: shown or hidden.
    void Refresh();

    engine::ui::RectTransform* strip = nullptr;
    engine::ui::Label* label = nullptr;

private:
    LocalAdvertService* service_ = nullptr;
};

// The "Simulated purchase" window of the local store: open while the store asks about a
// purchase, with the pack and its price, and Buy, Cancel and Fail, in the language of the moment.
class SimulatedPurchaseWindow final : public engine::Component {
public:
    // `store` and `iap` must outlive the window.
    static SimulatedPurchaseWindow& Build(engine::ui::RectTransform& parent,
                                          LocalStoreService& store, IAPManager& iap,
                                          const engine::ui::Theme& theme);

    void Update() override { Refresh(); }
    void Refresh();

    engine::ui::Window* window = nullptr;
    engine::ui::Label* title = nullptr;
    engine::ui::Label* product = nullptr;
    engine::ui::Button* buy = nullptr;
    engine::ui::Button* cancel = nullptr;
    engine::ui::Button* fail = nullptr;
    engine::ui::Label* buyLabel = nullptr;
    engine::ui::Label* cancelLabel = nullptr;
    engine::ui::Label* failLabel = nullptr;

private:
    LocalStoreService* store_ = nullptr;
    IAPManager* iap_ = nullptr;
};

} // namespace vm
