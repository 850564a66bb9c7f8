#pragma once

#include "engine/Object.h"
#include "ui/BaseSlot.h"

#include <functional>
#include <memory>

namespace engine::ui {
class Image;
class UIEquipSlot;
} // namespace engine::ui

namespace vm {

class IInventoryWindow;
class ItemData;

// An equipment or quick-use slot beside the inventory grid, over the kit's equipment slot on
// the same object (which takes only items of its type). A change of its item rebuilds the
// player a moment later: two events of one change (the unassign and assign of a swap) reload
// once.
class EquipSlot : public BaseSlot {
public:
    static constexpr float ReloadDelaySeconds = 0.1f;

    engine::Handle<engine::ui::UIEquipSlot> slot;
    engine::Handle<engine::ui::Image> background;
    // The HUD slot that mirrors this slot's item (the two quick-use slots).
    engine::Handle<EquipSlot> shortcutSlot;
    // The inventory window whose equipment the slot shows (the HUD's mirrors name it too).
    engine::Handle<IInventoryWindow> inventory;
    // Off while the inventory window fills the slots, so that opening reloads nothing.
    bool needToReloadInventory = true;
    bool showGrade = true;
    // Opens the item window on this slot; bound by the scene.
    std::function<void(BaseSlot&)> onOpenItem;

    void Awake() override;
    // The reload's wait, on the scaled frame clock.
    void Update() override;

    void ClearItem() override;
    void RefreshItem() override;
    int SellValue() const override;
    int DecomposeValue() const override;
    std::shared_ptr<ItemData> Item() const override;
    void SetItem(std::shared_ptr<ItemData> item) override;

    virtual void OnClick(engine::ui::UIEquipSlot& kitSlot);
    bool dragAndDropEnabled() const;
    void SetDragAndDropEnabled(bool value);
    // Starts the wait for the reload (a waiting one starts again); nothing without an
    // inventory window or while needToReloadInventory is off.
    void ReloadInventory();
    bool ReloadPending() const { return reloadLeft_ >= 0; }

private:
    void ShowGrade();
    void Reload();

    float reloadLeft_ = -1;
};

// A quick-use slot of the battle HUD: a tap uses its item on the player during the player's
// ready turn.
class EquipShortcutSlot : public EquipSlot {
public:
    // Takes any consumable: its type follows what it is given.
    void SetItem(std::shared_ptr<ItemData> item) override;
    void OnClick(engine::ui::UIEquipSlot& kitSlot) override;
};

} // namespace vm
