#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class CanvasGroup;
class Label;
class RectTransform;
class Toggle;
class Window;
} // namespace engine::ui

namespace vm {

// A confirmation dialog: a message, OK and Cancel, and for some questions a "no reminder"
// box. While it is open the canvas groups it was given take no input; it removes itself a
// second after it closes.
class DialogController final : public engine::Component {
public:
    static constexpr float ShowDelaySeconds = 0.1f;
    static constexpr float MinimumWidth = 720;
    static constexpr float DestroyDelaySeconds = 1.0f;

    // A new dialog under `parent`; the caller sets confirmClick and cancelClick, then Show.
    static DialogController& Create(engine::ui::RectTransform& parent, bool showRemember,
                                    const engine::ui::Theme& theme);

    engine::ui::Label* messageText = nullptr;
    bool showRemember = false;
    std::vector<bool> groupStatus;
    std::vector<engine::Handle<engine::ui::CanvasGroup>> canvasGroups;
    engine::ui::Window* window = nullptr;
    engine::ui::Toggle* rememberCheck = nullptr;
    engine::ui::Label* rememberText = nullptr;
    engine::ui::Label* confirmLabel = nullptr;
    engine::ui::Label* cancelLabel = nullptr;
    std::function<void(DialogController&)> confirmClick;
    std::function<void()> cancelClick;

    // Sets the text, then a moment later opens the window and blocks the groups.
    void Show(const std::string& message);
    void SetMessage(const std::string& message);
    void Confirm();
    void Cancel();
    void Hide();
    bool Remember() const;

private:
    // Widens the panel to the widest window open behind it.
    void CoverWindowsBehind();

    bool closing_ = false;
};

} // namespace vm
