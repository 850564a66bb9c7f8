#pragma once

#include "battle/BattleSeams.h"
#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <functional>

namespace engine::ui {
class Button;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// The window at the exit: Next (one floor deeper), Town (where the floor allows it) and Wait
// (stay on this floor; the turn ends as a move).
class NextLevelController final : public engine::Component, public INextLevelWindow {
public:
    static NextLevelController& Build(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme);

    engine::ui::Label* messageLabel = nullptr;
    engine::ui::Label* townLabel = nullptr;
    engine::ui::Label* nextLevelLabel = nullptr;
    engine::ui::Label* waitLabel = nullptr;
    engine::ui::Button* townButton = nullptr;
    engine::ui::Button* nextButton = nullptr;
    engine::ui::Button* waitButton = nullptr;
    engine::ui::Window* window = nullptr;
    std::function<void()> endTurnHandler;
    // What Next and Town do, bound by the scene.
    std::function<void()> onNext;
    std::function<void()> onTown;

    void Show(bool showTown, std::function<void()> handler) override;
    void Hide();
    // Closes the window and ends the turn (Esc does the same).
    void Wait();
    // Fills the labels in the current language.
    void Relabel();
};

} // namespace vm
