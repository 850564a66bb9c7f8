/*
 * Finds places for items in a saved character record and clears out its run-only items. Find makes
 * the one decision about where an item goes, and both HasRoomFor and PickItem rely on it, so the
 * answer and the act agree while the record is unchanged. All changes go straight into the
 * referenced record, which must outlive this object.
 */
#include "data/CarriedInventory.h"

#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/ItemData.h"

#include <algorithm>

namespace vm {

namespace {

bool IsFree(const std::shared_ptr<ItemDynamicData>& slot) {
    // A used-up item still occupies its pointer, so the quantity is tested as well.
    return !slot || slot->Qty <= 0;
}

bool StacksOnto(const std::shared_ptr<ItemDynamicData>& existing, const ItemData& item) {
    // The quantity is not looked at, so a quick-use slot at 0 still takes more of its item.
    return existing && item.configData->Stackable && existing->ItemConfigId == item.configData->ID;
}

} // namespace

RecordInventory::RecordInventory(const DataManager& database, CharacterDynamicData& record,
                                 int usedSlots)
    : database_(database), record_(record),
      usedSlots_(std::clamp(usedSlots, 0, static_cast<int>(record.Inventroy.size()))) {}

RecordInventory::Place RecordInventory::Find(const ItemData& item) const {
    for (auto* quick : {&record_.Item1, &record_.Item2}) {
        if (StacksOnto(*quick, item)) {
            return {quick->get(), nullptr};
        }
    }
    // A stack anywhere in the used slots wins over the first free slot.
    Place place;
    for (int i = 0; i < usedSlots_; ++i) {
        auto& slot = record_.Inventroy[static_cast<std::size_t>(i)];
        if (IsFree(slot)) {
            if (place.slot == nullptr) {
                place.slot = &slot;
            }
        } else if (StacksOnto(slot, item)) {
            return {slot.get(), nullptr};
        }
    }
    // At most one of the two pointers is set; both null means no room.
    return place;
}

bool RecordInventory::HasRoomFor(const ItemData& item) const {
    Place place = Find(item);
    return place.stack != nullptr || place.slot != nullptr;
}

bool RecordInventory::PickItem(const std::shared_ptr<ItemData>& item) {
    if (!item) {
        return false;
    }
    Place place = Find(*item);
    if (place.stack != nullptr) {
        // Only the amount is carried over; the picked item's own record does not enter the
        // inventory.
        place.stack->Qty += item->Qty();
        return true;
    }
    // A free slot, by contrast, takes the item's record itself, replacing any used-up one there.
    if (place.slot == nullptr) {
        return false;
    }
    *place.slot = item->dynamicData;
    return true;
}

void RecordInventory::RemoveDungeonItems() {
    for (int i = 0; i < usedSlots_; ++i) {
        auto& slot = record_.Inventroy[static_cast<std::size_t>(i)];
        if (slot && database_.FindItemConfigData(slot->ItemConfigId)->DungeonItem) {
            slot->Qty = 0;
        }
    }
}

} // namespace vm
