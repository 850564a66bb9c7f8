#pragma once

// What the turn loop needs of the battle HUD and the inventory window: the player's controls
// shown and hidden, and the battle actions (spell, quick-use and equipment slots) enabled only
// while the player may act. The HUD implements every method; a scene without one (a test's
// level) simply skips that part.

#include "actors/MoveDirection.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <functional>
#include <string>

namespace vm {

class PathNode;

// The part T of the HUD's object "GUI", or none (no HUD in the scene, or none of that kind).
template <class T>
T* GuiPart() {
    engine::GameObject* gui = engine::Find("GUI");
    return gui != nullptr ? gui->GetComponent<T>() : nullptr;
}

// The battle HUD (under the scene object "GUI").
class IPlayerControls {
public:
    virtual ~IPlayerControls() = default;
    virtual void SetEnableBattleActions(bool value) = 0;
    virtual void HidePlayerUI() = 0;
    virtual void ShowPlayerUI() = 0;
    // The channelling panel replaces the pad and the skill slots.
    virtual void ShowChannelingUI() = 0;
    // The spell slots after an attack: no selection, and their cool-downs and costs redrawn.
    virtual void RefreshSkillSlots() = 0;
    // The selection effect of the spell slots goes when a target choice ends.
    virtual void ClearSkillSlotEffect() = 0;
    // A spell slot pressed from the keyboard (0 to 4): true when the HUD took it as a click of
    // its slot, which then selects the skill itself.
    virtual bool PressSkillSlot(int slot) = 0;
    // A quick-use slot pressed from the keyboard (0 for the one printed "6", 1 for "7"): the
    // same as a click on it.
    virtual void PressQuickSlot(int slot) = 0;
    // The first target choice of a player shows how to choose a tile.
    virtual void ShowSkillTutorial() = 0;
    // The level's name over the screen as the player first enters the boss room.
    virtual void ShowBossName(const std::string& name) = 0;
};

// The next-level window, shown as the player steps onto the exit tile: its Wait runs
// `endTurnHandler`; its Next and Town buttons end the level.
class INextLevelWindow {
public:
    virtual ~INextLevelWindow() = default;
    virtual void Show(bool showTown, std::function<void()> endTurnHandler) = 0;
};

// The loot window over the player's tile: it lists the tile's drops and is open while there
// are any.
class ILootWindow {
public:
    virtual ~ILootWindow() = default;
    virtual void SetPathNode(PathNode& tile) = 0;
    virtual bool HasDrops() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsOpen() const = 0;
};

// The overlay of a safe return to town: it plays, then calls the turn loop's safe return.
class IExitWindow {
public:
    virtual ~IExitWindow() = default;
    virtual void ExitDungeon() = 0;
};

// The settlement window at the end of a run: the gold before and after, and what comes next
// once the player confirms.
class ISettlementWindow {
public:
    virtual ~ISettlementWindow() = default;
    virtual void Show(int orginalGold, int gold, int gem, std::function<void()> nextAction) = 0;
};

// The direction pad: which of its buttons are held down this frame (keys or pointer), and what
// a step in each direction would do, shown on its button.
class IDirectionPad {
public:
    enum class ActionType { NO_ACTION = 0, MOVE = 1, ATTACK = 2, INTERACT = 3 };

    virtual ~IDirectionPad() = default;
    virtual bool IsHeld(MoveDirection direction) const = 0;
    virtual void SetActionType(MoveDirection direction, ActionType type) = 0;
};

// The inventory window's equipment slots.
class IEquipmentSlots {
public:
    virtual ~IEquipmentSlots() = default;
    virtual void EnableEquipmentSlots(bool value) = 0;
};

} // namespace vm
