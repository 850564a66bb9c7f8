/*
 * Runs the choice after a death: Show stores the death's numbers, opens the window and blocks the
 * HUD group, and the buttons lead to a revive or to one of the two callbacks for leaving. A revive
 * comes by two paths, at once from ShowAd when no advert starts, or later from Update when the
 * reward is in. None of the buttons closes the window here; that takes a call to Hide, which also
 * gives the HUD its input back.
 */
#include "ui/DieMenuController.h"

#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/AdManager.h"
#include "services/LogManager.h"

namespace vm {

namespace {

// The floor is reported as stored, counted from 0, so it is one less than the floor MessageText
// shows.
std::vector<engine::AnalyticsParameter> LevelParameters(const DeathState& state) {
    return {{LogManager::DungeonLevel, std::int64_t{state.dungeonLevel}},
            {LogManager::PlayerLevel, std::int64_t{state.playerLevel}}};
}

} // namespace

DieMenuController& DieMenuController::Build(engine::ui::RectTransform& parent,
                                            const engine::ui::Theme& theme, AdManager* ads) {
    using namespace window_parts;
    auto& holder = Holder(parent, "DieMenu");
    auto& panel = Panel(holder, "DieMenuPanel", {640, 320}, theme);
    auto& self = holder.gameObject().AddComponent<DieMenuController>();
    self.ads_ = ads;
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.messageText = &Line(panel, "Message", "", 60, theme.fontTitle, theme);
    self.reviveButton = &AddButton(panel, "Revive", "", {0.5f, 1}, {-190, -24}, theme);
    self.townButton = &AddButton(panel, "Town", "", {0.5f, 1}, {0, -24}, theme);
    self.againButton = &AddButton(panel, "Again", "", {0.5f, 1}, {190, -24}, theme);
    self.reviveText = &ButtonLabel(*self.reviveButton);
    self.townText = &ButtonLabel(*self.townButton);
    self.againText = &ButtonLabel(*self.againButton);
    self.reviveButton->onClick.Add([&self] { self.ShowAd(); });
    self.townButton->onClick.Add([&self] {
        // A click that comes after the window has closed is ignored, as is one with no callback
        // bound.
        if (self.IsOpen() && self.onTown) {
            self.onTown();
        }
    });
    self.againButton->onClick.Add([&self] {
        if (self.IsOpen() && self.onAgain) {
            self.onAgain();
        }
    });
    // Enter revives while a revive is left; Esc cannot close it: the dead choose a way out.
    self.window->onConfirm = [&self] {
        if (self.reviveButton->interactable) {
            self.ShowAd();
        }
    };
    self.window->onCancel = [] {
    };
    self.window->Hide();
    return self;
}

std::string DieMenuController::ReviveText(int adRevived, int adReviveMax) {
    // With a maximum of 3, one revive used gives (2/3), and three used give 0/3 in red.
    const int left = adReviveMax - adRevived;
    const char* pattern = adRevived < adReviveMax ? "({0}/{1})" : "(<color=red>{0}/{1}</color>)";
    return Locale::Revive() + engine::Format(pattern, left, adReviveMax);
}

std::string DieMenuController::MessageText(int dungeonLevel) {
    return engine::Format("{0} {1}", Locale::DungeonLevel(), dungeonLevel + 1);
}

void DieMenuController::Show(const DeathState& state) {
    // Kept because the reward can arrive many frames later, and ReviveRewardHandler reports it
    // with the floor and level of this death.
    state_ = state;
    window->Show();
    LogManager::Log(LogManager::Dead, LevelParameters(state));
    // This flag is the gate for Enter and for ShowAd as well as for the button itself.
    reviveButton->interactable = state.adRevived < state.adReviveMax;
    reviveText->text = ReviveText(state.adRevived, state.adReviveMax);
    messageText->text = MessageText(state.dungeonLevel);
    townText->text = Locale::Town();
    againText->text = Locale::Again();
    if (auto* group = battleGroup.Get()) {
        group->Disable();
    }
}

void DieMenuController::Hide() {
    window->Hide();
    // The group is enabled whatever its state was before Show; no earlier state is remembered.
    if (auto* group = battleGroup.Get()) {
        group->Enable();
    }
}

bool DieMenuController::IsOpen() const {
    return window->IsOpen();
}

void DieMenuController::ShowAd() {
    if (!IsOpen() || !reviveButton->interactable) {
        return;
    }
    // When the advert does start, nothing more happens here: the revive waits for the reward that
    // Update picks up. Reviving here too would give two for one advert.
    if (ads_ == nullptr || !ads_->ShowReviveAd()) {
        if (revive) {
            revive();
        }
    }
}

void DieMenuController::ReviveRewardHandler() {
    LogManager::Log(LogManager::ReviveFromAd, LevelParameters(state_));
    if (revive) {
        revive();
    }
}

void DieMenuController::Update() {
    // The reward is consumed before the window is checked, so that one arriving late does not stay
    // pending until the next death.
    if (ads_ == nullptr || !ads_->ConsumeReviveReward()) {
        return;
    }
    // A reward that arrives once the player has left the window would revive the living (or
    // the next death for free): it is taken and dropped.
    if (!IsOpen()) {
        engine::Debug::LogWarning("A revive reward arrived with no death window open; dropped");
        return;
    }
    ReviveRewardHandler();
}

} // namespace vm
