#pragma once

#include "battle/SlotItems.h"
#include "engine/Object.h"
#include "ui/BaseSlot.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {
class Image;
class UIItemSlot;
struct SlotItem;
} // namespace engine::ui

namespace vm {

class ItemData;

// A slot of the inventory and bank grids, over the kit's item slot on the same object.
class ItemSlot : public BaseSlot {
public:
    enum class SlotType { UNKNOWN = 0, DROP = 1, INVENTORY = 2, BANK = 3 };

    ItemSlot() { SkipFrameHooks(); }

    SlotType type = SlotType::UNKNOWN;
    engine::Handle<engine::ui::UIItemSlot> slot;
    int index = 0;
    // Copied to the item window when the slot is tapped: which actions it offers.
    bool canUseItem = true;
    bool canEquipItem = true;
    engine::Handle<engine::ui::Image> background;
    // Opens the item window on this slot; bound by the scene (a tap on a filled slot).
    std::function<void(BaseSlot&)> onOpenItem;

    void Awake() override;

    void ClearItem() override;
    void RefreshItem() override;
    int SellValue() const override;
    int DecomposeValue() const override;
    std::shared_ptr<ItemData> Item() const override { return _item; }
    void SetItem(std::shared_ptr<ItemData> item) override;
    // The tap: the item window, when the slot holds an item.
    void OpenItem();

private:
    std::shared_ptr<ItemData> _item;
};

} // namespace vm
