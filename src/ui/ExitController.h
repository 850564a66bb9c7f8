#pragma once

#include "battle/BattleSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Label;
class RectTransform;
} // namespace engine::ui

namespace vm {

// The overlay of a safe return: the screen fades to black, the exit message fades in and out,
// then the run is settled (11 s in all).
class ExitController final : public engine::Component, public IExitWindow {
public:
    static constexpr float ImageFadeSeconds = 2;
    static constexpr float MessageDelaySeconds = 1;
    static constexpr float MessageFadeSeconds = 4;

    static ExitController& Build(engine::ui::RectTransform& parent, const engine::ui::Theme& theme);

    engine::Handle<engine::GameObject> endingFadeOutImage;
    engine::Handle<engine::GameObject> endingMessage;
    engine::ui::Label* endingMessageLabel = nullptr;
    // Bound by the scene: DungeonManager's safe return.
    std::function<void()> safelyBackToTown;

    // Hides the overlay, image and message faded out.
    void Reset();
    void ExitDungeon() override;
    bool IsRunning() const { return running_; }

private:
    engine::GameObject* overlay_ = nullptr;
    bool running_ = false;
};

} // namespace vm
