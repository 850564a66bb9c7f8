#pragma once

#include "battle/BattleSeams.h"
#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <string>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

// The end-of-run window: the gold the run brought home, the gems, and OK.
class SettlementController final : public engine::Component, public ISettlementWindow {
public:
    static SettlementController& Build(engine::ui::RectTransform& parent,
                                       const engine::ui::Theme& theme);

    engine::ui::Label* confirmButtonText = nullptr;
    engine::ui::Label* goldText = nullptr;
    engine::ui::Label* gemText = nullptr;
    engine::ui::Window* window = nullptr;
    std::function<void()> next;

    void Show(int orginalGold, int gold, int gem, std::function<void()> nextAction) override;
    // The OK button (and Enter): closes the window and runs the action kept by Show.
    void Next();

    // " {before}" followed by " > {after}" in red when it fell, in green when it rose.
    static std::string GoldText(int orginalGold, int gold);
    static std::string GemText(int gem);
};

} // namespace vm
