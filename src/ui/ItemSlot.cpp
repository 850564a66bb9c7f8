/*
 * Keeps a slot's item and the kit slot that displays it in step, in both directions. SetItem
 * pushes an item into the kit, while the kit's assign and unassign events write back to the slot,
 * so changes that start in the kit arrive too.
 */
#include "ui/ItemSlot.h"

#include "data/ItemData.h"
#include "data/Locale.h"
#include "engine/GameObject.h"
#include "engine/ui/Slots.h"
#include "foundation/Looks.h"

#include <string>

namespace vm {

void ItemSlot::Awake() {
    auto* kit = GetComponent<engine::ui::UIItemSlot>();
    if (kit == nullptr) {
        return;
    }
    slot = kit;
    background = kit->gradeFrame;
    kit->swapHook = StackOrSwap;
    // The callbacks hold a handle, so an event raised after this slot is gone does nothing.
    engine::Handle<ItemSlot> self(this);
    kit->onUnassign.Add([self] {
        if (ItemSlot* s = self.Get()) {
            s->_item.reset();
        }
    });
    kit->onAssign.Add([self] {
        if (ItemSlot* s = self.Get(); s != nullptr && s->slot) {
            s->_item = SlotItemData(*s->slot);
        }
    });
    kit->onClick.Add([self] {
        if (ItemSlot* s = self.Get()) {
            s->OpenItem();
        }
    });
}

void ItemSlot::OpenItem() {
    if (_item != nullptr && onOpenItem) {
        onOpenItem(*this);
    }
}

void ItemSlot::SetItem(std::shared_ptr<ItemData> item) {
    // Stored before the kit is looked up, so a slot without a kit still holds its item.
    _item = std::move(item);
    engine::ui::UIItemSlot* kit = slot.Get();
    if (kit == nullptr) {
        return;
    }
    // An item of which nothing is left never stays in a slot.
    if (auto shown = MakeSlotItem(_item)) {
        kit->Assign(std::move(shown));
    } else {
        kit->Unassign();
    }
}

void ItemSlot::ClearItem() {
    if (_item != nullptr) {
        // Must run before SetItem(nullptr), which drops the slot's reference to the item.
        _item->RemoveDropFromBody();
    }
    SetItem(nullptr);
}

void ItemSlot::RefreshItem() {
    if (_item == nullptr) {
        return;
    }
    if (_item->IsEmpty()) {
        ClearItem();
        return;
    }
    if (engine::ui::UIItemSlot* kit = slot.Get(); kit != nullptr && kit->GetItemInfo()) {
        // Only the count is updated; the item is not assigned again.
        kit->GetItemInfo()->quantity = _item->Qty();
        kit->RefreshQty();
    }
}

int ItemSlot::SellValue() const {
    return _item != nullptr ? _item->SellValue() : 0;
}

int ItemSlot::DecomposeValue() const {
    return _item != nullptr ? _item->DecomposeValue() : 0;
}

} // namespace vm
