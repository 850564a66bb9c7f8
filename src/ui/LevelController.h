#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <functional>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// The floor picker of the town: from floor 1 to the checkpoint reached, in steps of ten.
class LevelController final : public engine::Component {
public:
    static constexpr int Step = 10;

    static LevelController& Build(engine::ui::RectTransform& parent,
                                  const engine::ui::Theme& theme);

    engine::ui::Window* difficultyWindow = nullptr;
    engine::ui::Label* difficultyLabel = nullptr;
    engine::ui::Label* titleLabel = nullptr;
    engine::ui::Label* confirmLabel = nullptr;
    engine::ui::Label* cancelLabel = nullptr;
    // Called with the chosen floor (from 0) on Confirm.
    std::function<void(int)> next;
    int maxDungeonLevel = 0;

    int gameDungeonLevel() const { return gameDungeonLevel_; }
    // Clamped to [0, maxDungeonLevel]; the label shows the floor counted from 1.
    void SetGameDungeonLevel(int floor);

    // Opens at the checkpoint floor `checkpoint` (the game manager's maxDungeonLevel).
    void Show(int checkpoint);
    void NextLevel();
    void PreviousLevel();
    void Confirm();
    void Cancel();

private:
    int gameDungeonLevel_ = 0;
};

} // namespace vm
