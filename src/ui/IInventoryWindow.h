#pragma once

// What the equipment slots and the item window need of the inventory window they sit in or
// open from: the player rebuilt after an equipment change, and an item moved into or out of its
// equipment slot. The inventory window implements every method.

#include <memory>

namespace vm {

class BaseSlot;
class ItemData;

class IInventoryWindow {
public:
    // The latest inventory window made; none before any and once it is gone.
    static inline IInventoryWindow* Latest = nullptr;

    virtual ~IInventoryWindow() = default;

    // Moves the slot's item into the equipment slot of its type; false when refused.
    virtual bool Equip(BaseSlot& otherSlot) = 0;
    // Moves the slot's item into the inventory; false when refused.
    virtual bool Unequip(BaseSlot& otherSlot) = 0;
    // The player's stats recalculated from the equipment.
    virtual void ReloadCalculateStats() = 0;
    // The weapon the player's animation holds.
    virtual void SwitchWeapon(const std::shared_ptr<ItemData>& itemData) = 0;
    virtual void PlayEquipSFX() = 0;
    // An inventory action that ends the player's turn is over.
    virtual void ActionFinshed() = 0;
};

} // namespace vm
