/*
 * Shows the message of a failed save in a strip that closes itself. Build subscribes to
 * GameManager and the destructor unsubscribes, while a static string carries an unexpired message
 * over to the next notice built. Show restarts the countdown, and Update hides the strip and
 * clears that string once the time is up.
 */
#include "ui/SaveFailedNotice.h"

#include "data/GameManager.h"
#include "data/WindowParts.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

namespace vm {

SaveFailedNotice& SaveFailedNotice::Build(engine::ui::RectTransform& canvas,
                                          const engine::ui::Theme& theme) {
    auto& holder = window_parts::Holder(canvas, "SaveFailed");
    auto& self = holder.gameObject().AddComponent<SaveFailedNotice>();
    auto& panel = window_parts::Panel(holder, "Panel", {1400, 120}, theme,
                                      {.modal = false, .closeOnEscape = false});
    panel.Place({0.5f, 0}, {1400, 120}, {0, 70});
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.label = &window_parts::Line(panel, "Message", "", 12, theme.fontBody, theme, 96);
    self.label->wrap = true;
    self.label->color = {1.0f, 0.55f, 0.45f, 1};
    self.window->Hide();
    self.listener_ = GameManager::Instance().onSaveFailed.Add(
        [&self](const std::string& message) { self.Show(message); });
    // Comes after the label and window are set, since Show writes to both.
    if (!unfinished_.empty()) {
        self.Show(unfinished_);
    }
    return self;
}

SaveFailedNotice::~SaveFailedNotice() {
    if (listener_) {
        // The listener holds a reference to this object, so it must not stay registered beyond it.
        GameManager::Instance().onSaveFailed.Remove(*listener_);
    }
}

void SaveFailedNotice::Show(const std::string& message) {
    label->text = message;
    left_ = ShownSeconds;
    unfinished_ = message;
    window->Show();
}

bool SaveFailedNotice::IsShown() const {
    return window->IsOpen();
}

void SaveFailedNotice::Update() {
    if (left_ <= 0) {
        return;
    }
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ <= 0) {
        window->Hide();
        unfinished_.clear();
    }
}

} // namespace vm
