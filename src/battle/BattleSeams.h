#pragma once

// What the turn loop needs of the battle HUD and the inventory window, which come later: the
// player's controls shown and hidden, and the battle actions (spell, quick-use and equipment
// slots) enabled only while the player may act. A scene without them simply skips that part.

#include "actors/RoguelikeMovementController.h"

namespace vm {

// The battle HUD (under the scene object "GUI").
class IPlayerControls {
public:
    virtual ~IPlayerControls() = default;
    virtual void SetEnableBattleActions(bool /*value*/) {}
    virtual void HidePlayerUI() {}
    virtual void ShowPlayerUI() {}
    // The channelling panel replaces the pad and the skill slots.
    virtual void ShowChannelingUI() {}
    // The spell slots after an attack: no selection, and their cool-downs and costs redrawn.
    virtual void RefreshSkillSlots() {}
};

// The direction pad: which of its buttons are held down this frame (keys or pointer).
class IDirectionPad {
public:
    virtual ~IDirectionPad() = default;
    virtual bool IsHeld(RoguelikeMovementController::MoveDirection direction) const = 0;
};

// The inventory window's equipment slots.
class IEquipmentSlots {
public:
    virtual ~IEquipmentSlots() = default;
    virtual void EnableEquipmentSlots(bool value) = 0;
};

} // namespace vm
