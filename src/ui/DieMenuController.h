#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <string>

namespace engine::ui {
class Button;
class CanvasGroup;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class AdManager;

// What the death window shows: the floor, the player's level and the run's advert revives.
struct DeathState {
    int dungeonLevel = 0; // from 0
    int playerLevel = 1;
    int adRevived = 0;
    int adReviveMax = 1;
};

// The death window: the floor reached, a revive after a rewarded advert while the run has
// revives left, and the ways out (Town, Again).
class DieMenuController final : public engine::Component {
public:
    // `ads` may be null (no advert service: the revive happens at once).
    static DieMenuController& Build(engine::ui::RectTransform& parent,
                                    const engine::ui::Theme& theme, AdManager* ads);

    engine::ui::Window* window = nullptr;
    engine::ui::Label* messageText = nullptr;
    engine::ui::Button* reviveButton = nullptr;
    engine::ui::Button* townButton = nullptr;
    engine::ui::Button* againButton = nullptr;
    engine::ui::Label* townText = nullptr;
    engine::ui::Label* againText = nullptr;
    engine::ui::Label* reviveText = nullptr;
    // The HUD, which takes no input while the window is open.
    engine::Handle<engine::ui::CanvasGroup> battleGroup;
    // Bound by the scene: the run's revive, and the two ways out.
    std::function<void()> revive;
    std::function<void()> onTown;
    std::function<void()> onAgain;

    void Show(const DeathState& state);
    void Hide();
    bool IsOpen() const;
    // The revive button: the revive advert, or the revive at once when none is loaded.
    void ShowAd();
    void ReviveRewardHandler();
    // Polls the advert service for the revive reward, once a frame.
    void Update() override;

    // Locale::Revive() + "(left/max)", the numbers in red when none are left.
    static std::string ReviveText(int adRevived, int adReviveMax);
    static std::string MessageText(int dungeonLevel);

private:
    AdManager* ads_ = nullptr;
    DeathState state_;
};

} // namespace vm
