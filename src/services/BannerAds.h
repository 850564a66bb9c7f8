#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <optional>

namespace engine {
class GameObject;
}

namespace vm {

// Shows the advert banner (the advert manager's) while its scene object is enabled: when it
// starts it listens to the banner's events (each only writes a debug line), requests an advert
// and shows the banner; when its object is disabled it hides the banner.
class BannerAds final : public engine::Component {
public:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void RequestBanner();

private:
    std::optional<std::uint64_t> listener_;
};

} // namespace vm
