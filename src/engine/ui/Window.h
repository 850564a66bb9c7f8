#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

#include <functional>

namespace engine::ui {

// A panel that opens and closes. An open window comes in front of everything else of its
// canvas (its holders are raised with it); the top open
// window takes Esc (it closes) and Enter (its confirm action) before the game. A modal window
// lets no pointer event reach what lies behind it. With fadeSeconds and a CanvasGroup, it fades
// in and out (taking no input while it fades out).
class Window : public Component {
public:
    Window() { SkipFrameHooks(); }

    bool modal = false;
    bool closeOnEscape = true;
    float fadeSeconds = 0;
    // Enter while this is the top window; none leaves Enter to the game (unless modal).
    std::function<void()> onConfirm;
    Event<> onShow;
    Event<> onHide;

    void Show();
    void Hide();
    bool IsOpen() const;
    // Esc while this is the top window, instead of closing it (a window whose Esc means one of
    // its buttons).
    std::function<void()> onCancel;

    // Esc on the top window.
    void Cancel() {
        if (onCancel) {
            onCancel();
        } else if (closeOnEscape) {
            Hide();
        }
    }

    void Awake() override;

private:
    bool open_ = false;
};

} // namespace engine::ui
