#pragma once

// What the game's item slots show of an item: the HUD's quick-use slots and the windows' grids
// draw an item the same way, from the same kit slot.

#include <memory>
#include <string>

namespace engine::ui {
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

} // namespace vm
