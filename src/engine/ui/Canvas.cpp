/*
 * Lists a canvas with the engine's UiSystem while it is enabled, and numbers it from a shared
 * counter on first enable; later enables keep that number.
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Canvas::OnEnable() {
    UiSystem& ui = UiSystem::Of(gameObject().engine());
    if (order_ == 0) {
        order_ = ++ui.nextOrder_;
    }
    ui.Register(*this);
    listed_ = true;
}

void Canvas::OnDisable() {
    if (listed_) {
        if (UiSystem* ui = gameObject().engine().GetSystem<UiSystem>()) {
            ui->Unregister(*this);
        }
        listed_ = false;
    }
}

Canvas::~Canvas() = default;

} // namespace engine::ui
