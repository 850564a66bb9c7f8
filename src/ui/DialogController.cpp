/*
 * Builds a yes/no question and runs it through one life: Create leaves it hidden, Show fills in
 * the text and opens it after a short wait, and Confirm or Cancel runs its callback and ends in
 * Hide. Opening disables the canvas groups and notes which of them were interactable, and Hide
 * enables just those again. closing_ ties the paths together: once it is set, a second answer, a
 * second Hide or an opening still waiting does nothing. A dialog is used once, since nothing
 * resets that flag.
 */
#include "ui/DialogController.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"

#include <algorithm>

namespace vm {

DialogController& DialogController::Create(engine::ui::RectTransform& parent, bool showRemember,
                                           const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "Dialog");
    auto& panel = Panel(holder, "DialogPanel", {MinimumWidth, 320}, theme);
    auto& self = holder.gameObject().AddComponent<DialogController>();
    self.showRemember = showRemember;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.messageText = &Line(panel, "Message", "", 40, theme.fontBody, theme, 140);
    self.messageText->wrap = true;

    auto& remember = engine::ui::CreateElement("Remember", &panel);
    remember.Place({0.5f, 0}, {400, 40}, {0, 190});
    auto& box = engine::ui::CreateElement("Box", &remember);
    box.Place({0, 0.5f}, {32, 32}, {0, 0});
    auto& boxImage = box.gameObject().AddComponent<engine::ui::Image>();
    boxImage.shape = engine::ui::ImageShape::Frame;
    boxImage.color = theme.frame;
    auto& check = engine::ui::CreateElement("Check", &box);
    check.Stretch(6);
    check.gameObject().AddComponent<engine::ui::Image>().color = theme.accent;
    self.rememberCheck = &remember.gameObject().AddComponent<engine::ui::Toggle>();
    self.rememberCheck->checkmark = engine::Handle<engine::GameObject>(check.gameObject());
    self.rememberCheck->targetGraphic = engine::Handle<engine::ui::Graphic>(boxImage);
    self.rememberCheck->SetIsOn(false, true);
    auto& rememberLabel = engine::ui::CreateElement("Text", &remember);
    rememberLabel.Place({0, 0.5f}, {360, 40}, {44, 0});
    self.rememberText =
        &engine::ui::AddLabel(rememberLabel, "Label", Locale::NoReminder(), theme.fontBody, theme);
    self.rememberText->alignment = engine::TextAlign::Left;
    // The row is built even when the box is not wanted and only switched off, so that Show can
    // write rememberText without a check.
    remember.gameObject().SetActive(showRemember);

    auto& ok = AddButton(panel, "OK", Locale::YES, {0.5f, 1}, {-100, -24}, theme);
    auto& cancel = AddButton(panel, "Cancel", Locale::NO, {0.5f, 1}, {100, -24}, theme);
    self.confirmLabel = &ButtonLabel(ok);
    self.cancelLabel = &ButtonLabel(cancel);
    ok.onClick.Add([&self] { self.Confirm(); });
    cancel.onClick.Add([&self] { self.Cancel(); });
    self.window->onConfirm = [&self] {
        self.Confirm();
    };
    self.window->onCancel = [&self] {
        self.Cancel();
    };
    self.window->Hide();
    return self;
}

void DialogController::SetMessage(const std::string& message) {
    messageText->text = message;
}

// The button texts are read again here, so other wording put into confirmLabel or cancelLabel has
// to be set after this call.
void DialogController::Show(const std::string& message) {
    SetMessage(message);
    confirmLabel->text = Locale::YES();
    cancelLabel->text = Locale::NO();
    rememberText->text = Locale::NoReminder();
    // The dialog may be gone before the wait is over, so the callback holds a handle and looks it
    // up instead of keeping this.
    engine::Handle<DialogController> self(*this);
    // The short wait lets the tap that asked for the dialog end before the dialog takes input.
    gameObject()
        .engine()
        .tweens()
        .Value(gameObject(), "DialogShow", 0, 1, ShowDelaySeconds, [](float) {})
        .OnComplete([self] {
            DialogController* dialog = self.Get();
            // An answer or a Hide during the wait has already set closing_; opening now would show
            // a window that is about to be destroyed.
            if (dialog == nullptr || dialog->closing_) {
                return;
            }
            dialog->CoverWindowsBehind();
            dialog->window->Show();
            dialog->groupStatus.clear();
            for (auto& handle : dialog->canvasGroups) {
                engine::ui::CanvasGroup* group = handle.Get();
                // One entry is pushed for every group, a vanished one included, so that indexes
                // match canvasGroups in Hide. An interactable, a disabled and a missing group give
                // true, false, false, and only the first is enabled again.
                dialog->groupStatus.push_back(group != nullptr && group->interactable);
                if (group != nullptr) {
                    group->Disable();
                }
            }
        });
}

void DialogController::CoverWindowsBehind() {
    // As wide as the widest window it opens over, so that none shows beside the question.
    float width = MinimumWidth;
    for (const engine::ui::Window* other :
         engine::ui::UiSystem::Of(gameObject().engine()).OpenWindows()) {
        if (other != window) {
            // With windows of 640 and 1100 open behind, the width goes from 720 to 1100 and the
            // message row below becomes 1060.
            width = std::max(width, other->GetComponent<engine::ui::RectTransform>()->rect().width);
        }
    }
    auto* panel = window->GetComponent<engine::ui::RectTransform>();
    panel->sizeDelta.x = width;
    if (auto* row = messageText->transform().parent()) {
        row->gameObject().GetComponent<engine::ui::RectTransform>()->sizeDelta.x = width - 40;
    }
}

void DialogController::Confirm() {
    if (closing_) {
        return;
    }
    // The callback runs before Hide, while the dialog is still whole, so it can read Remember()
    // from its argument. It may also call Hide itself; the call below then returns at once.
    if (confirmClick) {
        confirmClick(*this);
    }
    Hide();
}

void DialogController::Cancel() {
    if (closing_) {
        return;
    }
    if (cancelClick) {
        cancelClick();
    }
    Hide();
}

void DialogController::Hide() {
    if (closing_) {
        return;
    }
    closing_ = true;
    window->Hide();
    // groupStatus is empty if the window never opened, and then no group is touched.
    for (std::size_t i = 0; i < canvasGroups.size() && i < groupStatus.size(); ++i) {
        if (auto* group = canvasGroups[i].Get(); group != nullptr && groupStatus[i]) {
            group->Enable();
        }
    }
    gameObject().engine().Destroy(gameObject(), DestroyDelaySeconds);
}

bool DialogController::Remember() const {
    // A box that was not offered counts as unticked, whatever the toggle holds.
    return showRemember && rememberCheck != nullptr && rememberCheck->isOn();
}

} // namespace vm
