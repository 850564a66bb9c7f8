/*
 * Turns a click of the kit button into this component's own onClick event, which passes the page
 * button along, and shows the open, locked and selected states it is given.
 */
#include "ui/PagingButtonController.h"

#include "engine/GameObject.h"
#include "engine/ui/Controls.h"

namespace vm {

void PagingButtonController::Start() {
    engine::ui::Button* b = button.Get();
    if (b == nullptr || listening_) {
        return;
    }
    listening_ = true;
    // The listener holds a handle, so a click after this component is gone does nothing.
    engine::Handle<PagingButtonController> self(this);
    b->onClick.Add([self] {
        if (PagingButtonController* s = self.Get()) {
            s->Click();
        }
    });
}

void PagingButtonController::SetEnable(bool value) {
    if (engine::GameObject* label = textLabel.Get()) {
        label->SetActive(value);
    }
    if (engine::GameObject* lock = lockIcon.Get()) {
        lock->SetActive(!value);
    }
    pageEnabled_ = value;
}

void PagingButtonController::SetSelected(bool value) {
    if (engine::ui::Image* image = backgroundImage.Get()) {
        image->color = value ? selectedBG : normalBG;
    }
}

} // namespace vm
