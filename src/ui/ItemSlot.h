#pragma once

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
enum class UIItemSubType;

// The looks that give each kind of item its glyph ("Item/Glyph/Bow"), and the kind's key.
inline constexpr const char* ItemGlyphPath = "Item/Glyph/";
const char* ItemKindKey(UIItemSubType kind);
// The glyph that shows what an item is at a glance; a kind without one shows the name's first
// character.
std::string ItemGlyph(UIItemSubType kind, const std::string& name);
// The grade's name in the language shown now.
std::string GradeName(int grade);

// What a kit slot shows of an item (icon, quantity, grade, the decompose mark); the item itself
// rides along as the payload. None for none and for an item of which nothing is left.
std::shared_ptr<engine::ui::SlotItem> MakeSlotItem(const std::shared_ptr<ItemData>& item);
// The item a kit slot holds; none when it holds none.
std::shared_ptr<ItemData> SlotItemData(const engine::ui::UIItemSlot& slot);
// The drop of `source` on `target` for the game's slots: equal stackables merge into the
// target (in the items themselves, so the saved quantities follow), anything else swaps.
bool StackOrSwap(engine::ui::UIItemSlot& target, engine::ui::UIItemSlot& source);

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
