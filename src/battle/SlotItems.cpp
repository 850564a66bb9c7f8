/*
 * Turns an item's data into what a kit slot displays and settles a drop of one slot on another.
 * MakeSlotItem copies the item's values into a SlotItem and stores the item itself as its payload;
 * SlotItemData reads that payload back, and StackOrSwap relies on it to change the real
 * quantities. The shown values are copies, so a change to an item reaches its slot only when the
 * copy is updated too. Glyph and grade name are worked out from the item's kind, name and grade.
 */
#include "battle/SlotItems.h"

#include "data/ItemData.h"
#include "data/Locale.h"
#include "engine/GameObject.h"
#include "engine/ui/Slots.h"
#include "foundation/Looks.h"

#include <string>

namespace vm {

// The key doubles as the last part of a look's path, so renaming one here detaches its glyph.
// Unknown, like a value outside the enum, gives an empty string rather than null, which lets
// ItemGlyph build a std::string from it.
const char* ItemKindKey(UIItemSubType kind) {
    switch (kind) {
    case UIItemSubType::SingleHandSword:
        return "SingleHandSword";
    case UIItemSubType::TwoHandSword:
        return "TwoHandSword";
    case UIItemSubType::Bow:
        return "Bow";
    case UIItemSubType::Dagger:
        return "Dagger";
    case UIItemSubType::Spear:
        return "Spear";
    case UIItemSubType::Mace:
        return "Mace";
    case UIItemSubType::Staff:
        return "Staff";
    case UIItemSubType::DualSword:
        return "DualSword";
    case UIItemSubType::LightHelm:
        return "LightHelm";
    case UIItemSubType::LightShoulders:
        return "LightShoulders";
    case UIItemSubType::LightChest:
        return "LightChest";
    case UIItemSubType::LightGloves:
        return "LightGloves";
    case UIItemSubType::LightPants:
        return "LightPants";
    case UIItemSubType::LightBoots:
        return "LightBoots";
    case UIItemSubType::Potion:
        return "Potion";
    case UIItemSubType::Scroll:
        return "Scroll";
    case UIItemSubType::SpellBook:
        return "SpellBook";
    case UIItemSubType::Map:
        return "Map";
    case UIItemSubType::MagicStone:
        return "MagicStone";
    case UIItemSubType::Loot:
        return "Loot";
    case UIItemSubType::Unknown:
        break;
    }
    return "";
}

std::string ItemGlyph(UIItemSubType kind, const std::string& name) {
    const std::string key = ItemKindKey(kind);
    if (!key.empty()) {
        if (const LookEntry* look = Looks::Find(ItemGlyphPath + key)) {
            return look->look.text;
        }
    }
    // A kind with no glyph of its own: the name's first character.
    return name.empty() ? std::string() : name.substr(0, name[0] & 0x80 ? 3 : 1);
}

// The row number is the grade: 0 gives Common, 4 gives Legendary, and -1 or 5 gives an empty
// string. The columns are English, simplified and traditional Chinese, in the order Locale::Choose
// receives them.
std::string GradeName(int grade) {
    static constexpr const char* names[][3] = {{"Common", "普通", "普通"},
                                               {"Uncommon", "优秀", "優秀"},
                                               {"Rare", "稀有", "稀有"},
                                               {"Epic", "史诗", "史詩"},
                                               {"Legendary", "传说", "傳說"}};
    if (grade < 0 || grade >= static_cast<int>(std::size(names))) {
        return {};
    }
    const auto& n = names[grade];
    return Locale::Choose(n[0], n[1], n[2]);
}

std::shared_ptr<engine::ui::SlotItem> MakeSlotItem(const std::shared_ptr<ItemData>& item) {
    if (item == nullptr || item->IsEmpty()) {
        return nullptr;
    }
    auto shown = std::make_shared<engine::ui::SlotItem>();
    shown->id = std::to_string(item->configData->ID);
    shown->icon = item->Icon;
    const std::string& name = item->Name();
    shown->glyph = ItemGlyph(item->ItemSubType(), name);
    // A hover tells what the glyph stands for: the name, in its grade's colour, and the grade.
    shown->tooltip = name + "\n" + GradeName(static_cast<int>(item->grade()));
    shown->quantity = item->Qty();
    shown->stackable = item->Stackable();
    shown->itemType = static_cast<int>(item->ItemType());
    shown->grade = static_cast<int>(item->grade());
    // Only the decompose mark is drawn; a lock is kept in the record but shows nothing.
    shown->label = item->Label() == ItemLabel::Decompose ? 1 : 0;
    // Shared ownership keeps the item alive for as long as the slot shows it.
    shown->payload = item;
    return shown;
}

std::shared_ptr<ItemData> SlotItemData(const engine::ui::UIItemSlot& slot) {
    const auto& shown = slot.GetItemInfo();
    // The cast is unchecked, so a payload put into these slots must be an ItemData.
    return shown != nullptr ? std::static_pointer_cast<ItemData>(shown->payload) : nullptr;
}

bool StackOrSwap(engine::ui::UIItemSlot& target, engine::ui::UIItemSlot& source) {
    const std::shared_ptr<ItemData> mine = SlotItemData(target);
    const std::shared_ptr<ItemData> theirs = SlotItemData(source);
    // The null checks come first because a found item proves that its slot has an item info, which
    // the later tests dereference. The target must also accept the source's item.
    const bool stack =
        mine != nullptr && theirs != nullptr &&
        engine::ui::UIItemSlot::CanStack(*target.GetItemInfo(), *source.GetItemInfo()) &&
        target.CanHold(*source.GetItemInfo());
    if (stack) {
        // The items are the truth: the shown quantities follow them.
        mine->SetQty(mine->Qty() + theirs->Qty());
        // Emptied after its quantity was added to the target: 3 dropped on 4 leaves 7 in the
        // target and 0 here, so the total stays the same.
        theirs->SetQty(0);
        target.GetItemInfo()->quantity = mine->Qty();
        target.RefreshQty();
        source.Unassign();
        return true;
    }
    return target.PerformSlotSwap(source);
}

} // namespace vm
