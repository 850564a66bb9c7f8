#pragma once

// The battle HUD as the turn loop, the level build, the characters and the windows talk to it,
// as a record: for tests of those parts on a scene without the game's HUD. Put it on an object
// named "GUI", where they look for it.

#include "actors/CombatSeams.h"
#include "actors/MoveDirection.h"
#include "battle/BattleSeams.h"
#include "battle/LevelSeams.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

class RecordingHud : public engine::Component,
                     public vm::IBattleHUD,
                     public vm::IPlayerControls,
                     public vm::IDirectionPad,
                     public vm::IPlayerSetupHUD {
public:
    using Dir = vm::MoveDirection;

    // The calls of the player's set-up and turns, in order: "bars", "slots", "status", "show",
    // "hide", "channeling", "refreshSlots", "enable", "disable", "tutorial".
    std::vector<std::string> calls;
    engine::Handle<engine::GameObject> barsOf;
    std::vector<std::string> hints;
    std::vector<std::string> bossNames;
    std::vector<std::string> skillsShown;
    int dieMenus = 0;
    int dieMenusHidden = 0;
    int slotEffectsCleared = 0;
    int itemShortcutReloads = 0;
    // The pad: the buttons held, and the icon each direction was given last.
    std::set<Dir> held;
    std::map<Dir, ActionType> icons;
    // What a key of a spell slot answers: true when the HUD takes it.
    bool takesSlotKeys = false;
    std::vector<int> slotKeys;
    std::vector<int> quickSlotKeys;

    // IBattleHUD
    void ShowSkill(const vm::ISkill& skill, engine::GameObject& user) override;
    void RefreshStatus() override { calls.emplace_back("status"); }
    void ShowDieMenu() override { ++dieMenus; }
    void HideDieMenu() override { ++dieMenusHidden; }
    void ShowHints(const std::string& text) override { hints.push_back(text); }
    void ReloadItemShortcut() override { ++itemShortcutReloads; }

    // IPlayerControls
    void SetEnableBattleActions(bool value) override {
        calls.emplace_back(value ? "enable" : "disable");
    }
    void HidePlayerUI() override { calls.emplace_back("hide"); }
    void ShowPlayerUI() override { calls.emplace_back("show"); }
    void ShowChannelingUI() override { calls.emplace_back("channeling"); }
    void RefreshSkillSlots() override { calls.emplace_back("refreshSlots"); }
    void ClearSkillSlotEffect() override { ++slotEffectsCleared; }
    bool PressSkillSlot(int slot) override {
        slotKeys.push_back(slot);
        return takesSlotKeys;
    }
    void PressQuickSlot(int slot) override { quickSlotKeys.push_back(slot); }
    void ShowSkillTutorial() override { calls.emplace_back("tutorial"); }
    void ShowBossName(const std::string& name) override { bossNames.push_back(name); }

    // IDirectionPad
    bool IsHeld(Dir direction) const override { return held.count(direction) > 0; }
    void SetActionType(Dir direction, ActionType type) override { icons[direction] = type; }

    // IPlayerSetupHUD
    void BindPlayerBars(engine::GameObject& player) override {
        barsOf = &player;
        calls.emplace_back("bars");
    }
    void ReloadSpellSlots(engine::GameObject& /*player*/) override { calls.emplace_back("slots"); }
};

} // namespace testing_support
