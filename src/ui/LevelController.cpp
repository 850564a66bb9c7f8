/*
 * Builds a hidden window for choosing a floor and hands the choice to a callback. Show sets the
 * upper limit and the starting floor, the two step buttons move the choice through
 * SetGameDungeonLevel, and Confirm hides the window and passes the result to next. Floors are
 * counted from 0 inside and from 1 on the label.
 */
#include "ui/LevelController.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

#include <algorithm>
#include <string>

namespace vm {

LevelController& LevelController::Build(engine::ui::RectTransform& parent,
                                        const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "LevelPicker");
    auto& panel = Panel(holder, "Difficulty", {560, 320}, theme);
    auto& self = holder.gameObject().AddComponent<LevelController>();
    self.difficultyWindow = panel.gameObject().GetComponent<engine::ui::Window>();
    self.titleLabel = &Line(panel, "Title", Locale::DungeonLevel, 24, theme.fontBody, theme);
    self.difficultyLabel = &Line(panel, "Floor", "", 90, 56, theme);
    auto& previous = AddButton(panel, "Previous", "<  -10", {0, 0}, {40, 100}, theme);
    auto& next = AddButton(panel, "Next", "+10  >", {1, 0}, {-40, 100}, theme);
    auto& confirm = AddButton(panel, "Confirm", Locale::START, {0.5f, 1}, {-100, -24}, theme);
    auto& cancel = AddButton(panel, "Cancel", Locale::NO, {0.5f, 1}, {100, -24}, theme);
    self.confirmLabel = &ButtonLabel(confirm);
    self.cancelLabel = &ButtonLabel(cancel);
    previous.onClick.Add([&self] { self.PreviousLevel(); });
    next.onClick.Add([&self] { self.NextLevel(); });
    confirm.onClick.Add([&self] { self.Confirm(); });
    cancel.onClick.Add([&self] { self.Cancel(); });
    self.difficultyWindow->onConfirm = [&self] {
        self.Confirm();
    };
    self.difficultyWindow->onCancel = [&self] {
        self.Cancel();
    };
    self.difficultyWindow->Hide();
    return self;
}

void LevelController::SetGameDungeonLevel(int floor) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
    // limit of 25, stepping back from 25 gives 15, 5 and then 0 rather than -5, and stepping on
    // from there gives 10, 20 and 25.
    gameDungeonLevel_ = std::clamp(floor, 0, std::max(0, maxDungeonLevel));
    difficultyLabel->text = std::to_string(gameDungeonLevel_ + 1);
}

void LevelController::Show(int checkpoint) {
    // The limit has to be set first, because SetGameDungeonLevel clamps to it and would otherwise
    // use the limit of the previous opening.
    maxDungeonLevel = checkpoint;
    SetGameDungeonLevel(checkpoint);
    titleLabel->text = Locale::DungeonLevel();
    confirmLabel->text = Locale::START();
    cancelLabel->text = Locale::NO();
    difficultyWindow->Show();
}

void LevelController::NextLevel() {
    SetGameDungeonLevel(gameDungeonLevel_ + Step);
}

void LevelController::PreviousLevel() {
    SetGameDungeonLevel(gameDungeonLevel_ - Step);
}

void LevelController::Confirm() {
    // A confirm on a closed window does nothing, so next runs at most once for an opening.
    if (!difficultyWindow->IsOpen()) {
        return;
    }
    difficultyWindow->Hide();
    if (next) {
        next(gameDungeonLevel_);
    }
}

void LevelController::Cancel() {
    difficultyWindow->Hide();
}

} // namespace vm
