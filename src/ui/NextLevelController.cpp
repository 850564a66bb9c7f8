/*
 * Offers up to three choices in a window and runs a callback for the one taken. Next and Town run
 * callbacks that stay bound across openings, while Wait runs the handler given to the latest Show.
 * Each of them hides the window before its callback, and the open check makes a second press do
 * nothing.
 */
#include "ui/NextLevelController.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

namespace vm {

NextLevelController& NextLevelController::Build(engine::ui::RectTransform& parent,
                                                const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "NextLevel");
    auto& panel = Panel(holder, "NextLevelPanel", {640, 300}, theme);
    auto& self = holder.gameObject().AddComponent<NextLevelController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.messageLabel = &Line(panel, "Message", "", 60, theme.fontTitle, theme);
    self.nextButton = &AddButton(panel, "Next", "", {0.5f, 1}, {-190, -24}, theme);
    self.townButton = &AddButton(panel, "Town", "", {0.5f, 1}, {0, -24}, theme);
    self.waitButton = &AddButton(panel, "Wait", "", {0.5f, 1}, {190, -24}, theme);
    self.nextLevelLabel = &ButtonLabel(*self.nextButton);
    self.townLabel = &ButtonLabel(*self.townButton);
    self.waitLabel = &ButtonLabel(*self.waitButton);
    // Shared by the Next button and the confirm handler. With no onNext bound the window stays
    // open.
    auto next = [&self] {
        if (self.window->IsOpen() && self.onNext) {
            self.window->Hide();
            self.onNext();
        }
    };
    self.nextButton->onClick.Add(next);
    self.townButton->onClick.Add([&self] {
        if (self.window->IsOpen() && self.onTown) {
            self.window->Hide();
            self.onTown();
        }
    });
    self.waitButton->onClick.Add([&self] { self.Wait(); });
    self.window->onConfirm = next;
    self.window->onCancel = [&self] {
        self.Wait();
    };
    self.Relabel();
    self.window->Hide();
    return self;
}

void NextLevelController::Relabel() {
    messageLabel->text = Locale::NextLevel();
    townLabel->text = Locale::Town();
    nextLevelLabel->text = Locale::Next();
    waitLabel->text = Locale::Wait();
}

void NextLevelController::Show(bool showTown, std::function<void()> handler) {
    townButton->gameObject().SetActive(showTown);
    endTurnHandler = std::move(handler);
    // The texts are read again at each opening, so a change of language since the last one shows.
    Relabel();
    window->Show();
}

// Closes without running endTurnHandler, unlike Wait.
void NextLevelController::Hide() {
    window->Hide();
}

void NextLevelController::Wait() {
    if (!window->IsOpen()) {
        return;
    }
    window->Hide();
    // The handler is taken out before it runs, so that one which calls Show again can store a new
    // handler without it being wiped afterwards. The explicit null is needed because a moved-from
    // std::function has an unspecified value.
    auto handler = std::move(endTurnHandler);
    endTurnHandler = nullptr;
    if (handler) {
        handler();
    }
}

} // namespace vm
