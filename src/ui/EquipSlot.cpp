/*
 * Links a game slot to the kit's equipment slot on the same object. The kit holds the item, and
 * Item() reads it back from there on every call, so there is no second copy to keep in step. Awake
 * hangs handlers on the kit's events: a changed item starts the reload wait that Update counts
 * down and updates the mirroring HUD slot, and a click goes to the virtual OnClick.
 * EquipShortcutSlot overrides that click to use the item on the player instead of opening its
 * window.
 */
#include "ui/EquipSlot.h"

#include "battle/IItemTurnLoop.h"
#include "data/ItemData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Slots.h"
#include "ui/IInventoryWindow.h"
#include "ui/ItemSlot.h"

namespace vm {

// Without a kit slot on the object `slot` stays empty, and the other methods then do nothing or
// return null, false or 0. The handlers capture a Handle and test it on each event, because the
// kit may raise one after this component is gone.
void EquipSlot::Awake() {
    auto* kit = GetComponent<engine::ui::UIEquipSlot>();
    if (kit == nullptr) {
        return;
    }
    slot = kit;
    background = kit->gradeFrame;
    kit->swapHook = StackOrSwap;
    engine::Handle<EquipSlot> self(this);
    auto changed = [self] {
        EquipSlot* s = self.Get();
        if (s == nullptr) {
            return;
        }
        s->ReloadInventory();
        s->ShowGrade();
        // After an unassign Item() is null, so the mirror is emptied by the same call that
        // otherwise fills it.
        if (EquipSlot* mirror = s->shortcutSlot.Get()) {
            mirror->SetItem(s->Item());
        }
    };
    kit->onUnassign.Add(changed);
    kit->onAssign.Add(changed);
    kit->onComplete.Add([self] {
        EquipSlot* s = self.Get();
        if (s == nullptr) {
            return;
        }
        if (IInventoryWindow* window = s->inventory.Get()) {
            window->ActionFinshed();
        }
        s->ShowGrade();
        if (EquipSlot* mirror = s->shortcutSlot.Get()) {
            mirror->SetItem(s->Item());
        }
    });
    kit->onClick.Add([self] {
        EquipSlot* s = self.Get();
        if (s != nullptr && s->slot && s->slot->IsAssigned()) {
            s->OnClick(*s->slot);
        }
    });
}

void EquipSlot::ShowGrade() {
    // The kit frames the grade of what it holds; without showGrade the frame stays plain.
    if (!showGrade) {
        if (engine::ui::UIEquipSlot* kit = slot.Get()) {
            kit->theme = nullptr;
        }
    }
}

std::shared_ptr<ItemData> EquipSlot::Item() const {
    const engine::ui::UIEquipSlot* kit = slot.Get();
    return kit != nullptr ? SlotItemData(*kit) : nullptr;
}

// An item for which MakeSlotItem gives nothing empties the slot; ClearItem relies on this by
// passing null.
void EquipSlot::SetItem(std::shared_ptr<ItemData> item) {
    engine::ui::UIEquipSlot* kit = slot.Get();
    if (kit == nullptr) {
        return;
    }
    if (auto shown = MakeSlotItem(item)) {
        // Refused, and nothing changes, when the type does not fit.
        kit->Assign(std::move(shown));
    } else {
        kit->Unassign();
    }
}

void EquipSlot::ClearItem() {
    SetItem(nullptr);
}

void EquipSlot::RefreshItem() {
    auto item = Item();
    if (item == nullptr) {
        return;
    }
    if (item->IsEmpty()) {
        ClearItem();
    } else if (engine::ui::UIEquipSlot* kit = slot.Get()) {
        // The kit shows a count of its own, so a quantity changed on the item has to be copied
        // over before the redraw.
        kit->GetItemInfo()->quantity = item->Qty();
        kit->RefreshQty();
    }
}

int EquipSlot::SellValue() const {
    auto item = Item();
    return item != nullptr ? item->SellValue() : 0;
}

int EquipSlot::DecomposeValue() const {
    auto item = Item();
    return item != nullptr ? item->DecomposeValue() : 0;
}

bool EquipSlot::dragAndDropEnabled() const {
    const engine::ui::UIEquipSlot* kit = slot.Get();
    return kit != nullptr && kit->dragAndDropEnabled;
}

void EquipSlot::SetDragAndDropEnabled(bool value) {
    if (engine::ui::UIEquipSlot* kit = slot.Get()) {
        kit->dragAndDropEnabled = value;
    }
}

void EquipSlot::OnClick(engine::ui::UIEquipSlot& /*kitSlot*/) {
    if (Item() == nullptr || !onOpenItem) {
        return;
    }
    // In battle the item window opens only during the player's ready turn.
    if (engine::GameObject* object = engine::Find(IItemTurnLoop::ObjectName)) {
        auto* manager = object->GetComponent<IItemTurnLoop>();
        // Where no turn loop object exists, nothing holds the click back.
        if (manager != nullptr && !manager->ReadyForInput()) {
            return;
        }
    }
    onOpenItem(*this);
}

void EquipSlot::ReloadInventory() {
    if (inventory.IsNone() || !needToReloadInventory) {
        return;
    }
    // Each call sets the full wait again: an unassign at 0 s and an assign at 0.05 s give one
    // reload, at about 0.15 s.
    reloadLeft_ = ReloadDelaySeconds;
}

void EquipSlot::Update() {
    if (reloadLeft_ < 0) {
        return;
    }
    reloadLeft_ -= engine::Time::deltaTime();
    if (reloadLeft_ <= 0) {
        // Cleared before the reload, so that a ReloadInventory called from within it starts a new
        // wait instead of being overwritten.
        reloadLeft_ = -1;
        Reload();
    }
}

void EquipSlot::Reload() {
    // The window may have gone during the wait, so the handle is resolved again here.
    IInventoryWindow* window = inventory.Get();
    if (window == nullptr) {
        return;
    }
    window->ReloadCalculateStats();
    window->PlayEquipSFX();
    if (engine::ui::UIEquipSlot* kit = slot.Get();
        kit != nullptr && kit->equipType == static_cast<int>(UIItemType::Weapon)) {
        window->SwitchWeapon(Item());
    }
}

void EquipShortcutSlot::SetItem(std::shared_ptr<ItemData> item) {
    if (engine::ui::UIEquipSlot* kit = slot.Get(); kit != nullptr && item != nullptr) {
        // The type is set before the assignment, as the kit refuses an item of another type. Null
        // keeps the last type and only empties the slot.
        kit->equipType = static_cast<int>(item->ItemType());
    }
    EquipSlot::SetItem(std::move(item));
}

void EquipShortcutSlot::OnClick(engine::ui::UIEquipSlot& /*kitSlot*/) {
    engine::GameObject* object = engine::Find(IItemTurnLoop::ObjectName);
    auto* manager = object != nullptr ? object->GetComponent<IItemTurnLoop>() : nullptr;
    std::shared_ptr<ItemData> item = Item();
    if (manager == nullptr || item == nullptr || !manager->ReadyForInput() ||
        manager->player() == nullptr) {
        return;
    }
    std::optional<engine::Promise<bool>> use = item->UseTo(*manager->player());
    if (!use) {
        return;
    }
    engine::Handle<EquipShortcutSlot> self(this);
    // The promise may be fulfilled after the slot is gone, hence the handle; the captured pointer
    // keeps the item alive until then.
    use->Then([self, item](bool endsTurn) {
           EquipShortcutSlot* s = self.Get();
           if (s == nullptr) {
               return;
           }
           if (item->IsEmpty()) {
               s->SetItem(nullptr);
           } else {
               s->RefreshItem();
           }
           if (IInventoryWindow* window = s->inventory.Get(); window != nullptr && endsTurn) {
               window->ActionFinshed();
           }
       })
        .Catch([](const std::exception_ptr&) {
            // A use that failed leaves the slot as it was, without a message.
        });
}

} // namespace vm
