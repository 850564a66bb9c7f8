/*
 * Builds the credits window, which stays hidden until Show and whose text is filled in by its
 * owner, and picks a picture's sprite by language.
 */
#include "ui/TeamInfoController.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

namespace vm {

TeamInfoController& TeamInfoController::Build(engine::ui::RectTransform& parent,
                                              const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "TeamInfo");
    auto& panel = Panel(holder, "TeamWindow", {800, 520}, theme, {true, true});
    auto& self = holder.gameObject().AddComponent<TeamInfoController>();
    self.teamWindow = panel.gameObject().GetComponent<engine::ui::Window>();
    Line(panel, "Title", Locale::Members, 24, theme.fontTitle, theme);
    // Left empty here: the start screen writes the credits into it after Build. The text wraps
    // within a height of 300.
    self.teamDetailLabel = &Line(panel, "Detail", "", 100, theme.fontBody, theme, 300);
    self.teamDetailLabel->wrap = true;
    auto& close = AddButton(panel, "Close", Locale::OK, {0.5f, 1}, {0, -24}, theme);
    close.onClick.Add([&self] { self.Hide(); });
    // Confirming the window does the same as its OK button.
    self.teamWindow->onConfirm = [&self] {
        self.Hide();
    };
    self.teamWindow->Hide();
    return self;
}

void TeamInfoController::Show() {
    teamWindow->Show();
}

void TeamInfoController::Hide() {
    teamWindow->Hide();
}

void ImageLanguageSelector::Start() {
    auto* image = target.Get();
    if (image == nullptr) {
        return;
    }
    // The language is read once, when the component starts, so a later change leaves the picture
    // as it is. Any language but the two Chinese ones gets en.
    const int language = Locale::Language();
    image->sprite = language == Locale::ChineseSimplified    ? cn
                    : language == Locale::ChineseTraditional ? tw
                                                             : en;
}

} // namespace vm
