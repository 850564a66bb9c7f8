/*
 * Shows the disclaimer text of the current language and asks for a yes or no. Build makes the
 * window hidden, Show loads the text and opens it, and the buttons and the window's confirm and
 * cancel handlers all end in Accept or Decline. Only Accept leaves a trace: it stores the
 * acceptance and then hands control to acceptHandler.
 */
#include "ui/DisclaimerController.h"

#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/LogManager.h"

namespace vm {

DisclaimerController& DisclaimerController::Build(engine::ui::RectTransform& parent,
                                                  const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "Disclaimer");
    auto& panel = Panel(holder, "DisclaimerPanel", {1100, 760}, theme);
    auto& self = holder.gameObject().AddComponent<DisclaimerController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.text = &Line(panel, "Text", "", 30, theme.fontBody, theme, 600);
    self.text->wrap = true;
    self.text->alignment = engine::TextAlign::Left;
    auto& accept = AddButton(panel, "Accept", Locale::YES, {0.5f, 1}, {-100, -24}, theme);
    auto& decline = AddButton(panel, "Decline", Locale::NO, {0.5f, 1}, {100, -24}, theme);
    self.acceptLabel = &ButtonLabel(accept);
    self.declineLabel = &ButtonLabel(decline);
    accept.onClick.Add([&self] { self.Accept(); });
    decline.onClick.Add([&self] { self.Decline(); });
    self.window->onConfirm = [&self] {
        self.Accept();
    };
    self.window->onCancel = [&self] {
        self.Decline();
    };
    self.window->Hide();
    return self;
}

std::string DisclaimerController::AssetPath(int language) {
    switch (language) {
    case Locale::ChineseSimplified:
        return "Disclaimer/disclaimer_cn";
    case Locale::ChineseTraditional:
        return "Disclaimer/disclaimer_tw";
    // English also serves any language without a case of its own.
    default:
        return "Disclaimer/disclaimer_en";
    }
}

void DisclaimerController::Show() {
    const std::string path = AssetPath(Locale::Language());
    auto content = engine::Resources::LoadText(path);
    if (!content) {
        // The acceptance still has to be asked for; the player reads why the text is missing.
        engine::Debug::LogError("The disclaimer text is missing: " + path);
        content = "(" + path + ")";
    }
    text->text = *content;
    // The language is settled by now (the window was built before the settings were read).
    acceptLabel->text = Locale::YES();
    declineLabel->text = Locale::NO();
    window->Show();
}

void DisclaimerController::Accept() {
    // Enter and a click can both ask for this; once the window is hidden the second one stops
    // here, so the acceptance is logged and acceptHandler run once per showing.
    if (!window->IsOpen()) {
        return;
    }
    window->Hide();
    // Stored before acceptHandler runs, so whatever the handler starts already finds the
    // disclaimer accepted.
    GameManager::Instance().SetDisclaimerAccepted(true);
    LogManager::Log(LogManager::AcceptDisclaimer);
    if (acceptHandler) {
        acceptHandler();
    }
}

// Neither stores anything nor calls back, so the acceptance stays as it was and the caller gets no
// word of the refusal.
void DisclaimerController::Decline() {
    window->Hide();
}

} // namespace vm
