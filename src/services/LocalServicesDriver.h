#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

namespace engine::ui {
class RectTransform;
}

namespace vm {

// Keeps the local advert and store services going in a scene: their clocks advance every
// frame (in real time, whatever the game's time scale), and their two windows are there to
// show an advert or ask about a purchase.
class LocalServicesDriver final : public engine::Component {
public:
    // Adds the driver and the services' windows under `canvas`; with other services (none
    // local) only the driver, which then does nothing.
    static LocalServicesDriver& Build(engine::ui::RectTransform& canvas,
                                      const engine::ui::Theme& theme);

    void Update() override;
};

} // namespace vm
