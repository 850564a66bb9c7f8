#pragma once

#include "engine/ui/Theme.h"

#include <memory>

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

namespace gallery {

// The windows of the local advert and store services, both open: an advert counting down and
// the store asking about a gem pack.
class ServiceWindowsPage {
public:
    ServiceWindowsPage();
    ~ServiceWindowsPage();
    ServiceWindowsPage(const ServiceWindowsPage&) = delete;
    ServiceWindowsPage& operator=(const ServiceWindowsPage&) = delete;

    void Build(engine::Engine& engine, engine::ui::RectTransform& canvas,
               const engine::ui::Theme& theme);

private:
    struct Services;
    std::unique_ptr<Services> services_;
};

} // namespace gallery
