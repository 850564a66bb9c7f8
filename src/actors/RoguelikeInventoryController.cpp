/*
 * Keeps the carried items and the character's saved record in step, and manages the loot a body
 * leaves. BuildInventory and BuildDrops turn saved records into live items and need `database` set
 * first. From then on the slot setters, SetInventory and PickItem write the item and its saved
 * part together. Find alone decides where a new item goes, for HasRoomFor and PickItem alike.
 */
#include "actors/RoguelikeInventoryController.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/GameManager.h"
#include "data/ICharacter.h"
#include "data/ItemData.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

// Returns the very object the item holds, not a copy, so record and item share it. An empty slot
// is saved as null.
std::shared_ptr<ItemDynamicData> SavedPart(const std::shared_ptr<ItemData>& item) {
    return item != nullptr ? item->dynamicData : nullptr;
}

// Quantity plays no part: an emptied item still matches its id.
bool HasId(const std::shared_ptr<ItemData>& item, int itemId) {
    return item != nullptr && item->configData->ID == itemId;
}

} // namespace

void RoguelikeInventoryController::Awake() {
    if (abilityController.IsNone()) {
        abilityController = GetComponent<RoguelikeAbilityController>();
    }
}

void RoguelikeInventoryController::Start() {}

IBattleHUD* RoguelikeInventoryController::Hud() {
    engine::GameObject* gui = engine::Find("GUI");
    return gui != nullptr ? gui->GetComponent<IBattleHUD>() : nullptr;
}

// Null as soon as one link is missing: the ability controller or its character data. The writing
// methods then change only the live items, while BuildInventory throws.
CharacterDynamicData* RoguelikeInventoryController::Record() const {
    RoguelikeAbilityController* ability = abilityController.Get();
    ICharacter* data = ability != nullptr ? ability->ability() : nullptr;
    return data != nullptr ? &data->GetCharacterDynamicData() : nullptr;
}

int RoguelikeInventoryController::UsedSlots() const {
    // usedSlots is a public field, so it is clamped here to keep the slot loops inside the array:
    // a negative value gives no slots, too large a value gives them all.
    return std::clamp(usedSlots, 0, Global::MaxInventroySlot);
}

// `saved` selects the member of the record that belongs to `field`. The saved part is read from
// `field` because `item` has been moved from by then. A null item empties both sides.
void RoguelikeInventoryController::Write(
    Item& field, std::shared_ptr<ItemDynamicData> CharacterDynamicData::*saved, Item item) {
    field = std::move(item);
    if (CharacterDynamicData* record = Record()) {
        record->*saved = SavedPart(field);
    }
}

void RoguelikeInventoryController::SetShoulder(Item item) {
    Write(shoulder_, &CharacterDynamicData::Shoulder, std::move(item));
}
void RoguelikeInventoryController::SetGloves(Item item) {
    Write(gloves_, &CharacterDynamicData::Gloves, std::move(item));
}
void RoguelikeInventoryController::SetWeapon(Item item) {
    Write(weapon_, &CharacterDynamicData::Weapon, std::move(item));
}
void RoguelikeInventoryController::SetHelm(Item item) {
    Write(helm_, &CharacterDynamicData::Helm, std::move(item));
}
void RoguelikeInventoryController::SetChest(Item item) {
    Write(chest_, &CharacterDynamicData::Chest, std::move(item));
}
void RoguelikeInventoryController::SetPants(Item item) {
    Write(pants_, &CharacterDynamicData::Pants, std::move(item));
}
void RoguelikeInventoryController::SetBoots(Item item) {
    Write(boots_, &CharacterDynamicData::Boots, std::move(item));
}
void RoguelikeInventoryController::SetItem1(Item item) {
    Write(item1_, &CharacterDynamicData::Item1, std::move(item));
}
void RoguelikeInventoryController::SetItem2(Item item) {
    Write(item2_, &CharacterDynamicData::Item2, std::move(item));
}

void RoguelikeInventoryController::BuildInventory() {
    CharacterDynamicData* record = Record();
    // Checked before anything is cleared, so a failed call leaves the present items as they were.
    if (record == nullptr || database == nullptr) {
        throw std::logic_error("BuildInventory: the character has no data or no database");
    }
    // Clears the whole array, but only the used slots are filled again. Saved parts beyond them
    // stay in the record without a live item.
    inventory.fill(nullptr);
    for (int i = 0; i < UsedSlots(); ++i) {
        auto index = static_cast<std::size_t>(i);
        inventory[index] = ItemData::BuildFromDynamic(*database, record->Inventroy[index]);
    }
    // The saved record already holds these parts: the fields are filled directly.
    shoulder_ = ItemData::BuildFromDynamic(*database, record->Shoulder);
    gloves_ = ItemData::BuildFromDynamic(*database, record->Gloves);
    weapon_ = ItemData::BuildFromDynamic(*database, record->Weapon);
    helm_ = ItemData::BuildFromDynamic(*database, record->Helm);
    chest_ = ItemData::BuildFromDynamic(*database, record->Chest);
    pants_ = ItemData::BuildFromDynamic(*database, record->Pants);
    boots_ = ItemData::BuildFromDynamic(*database, record->Boots);
    item1_ = ItemData::BuildFromDynamic(*database, record->Item1);
    item2_ = ItemData::BuildFromDynamic(*database, record->Item2);
    // The hands hold what the record wields from the start: a bow shoots from the first blow,
    // not only once the inventory window has been used.
    if (auto* looks = GetComponent<RoguelikeAnimationController>()) {
        looks->SetWeaponItem(weapon_.get());
    }
}

// Slots past the end of itemDatas keep what they hold, so clearing a page takes null entries for
// its slots. The limit is the whole array, not UsedSlots, so a page outside the used slots is
// written as well.
void RoguelikeInventoryController::SetInventory(int page, const std::vector<Item>& itemDatas) {
    CharacterDynamicData* record = Record();
    for (std::size_t j = 0; j < itemDatas.size(); ++j) {
        // If a page had 20 slots, page 2 and j = 3 would give slot 43. The sum is made in long
        // long so that a large page number cannot overflow int before the range check.
        long long index =
            static_cast<long long>(page) * Global::InventroyPageSlot + static_cast<long long>(j);
        if (index < 0 || index >= Global::MaxInventroySlot) {
            continue; // a page past the last one has no slots to write
        }
        auto i = static_cast<std::size_t>(index);
        inventory[i] = itemDatas[j];
        if (record != nullptr) {
            record->Inventroy[i] = SavedPart(itemDatas[j]);
        }
    }
}

// newItem keeps its own quantity: 3 in existing and 2 in newItem set existing to 5 and leave
// newItem at 2. After true the caller must let go of newItem, or its quantity counts twice.
bool RoguelikeInventoryController::StackItem(const Item& existing, const Item& newItem) {
    if (existing == nullptr || newItem == nullptr || !existing->Stackable() ||
        existing->configData->ID != newItem->configData->ID) {
        return false;
    }
    existing->SetQty(existing->Qty() + newItem->Qty());
    return true;
}

// Changes nothing. The result names a stack, or a free slot, or neither when there is no room. The
// stack is a bare pointer to an item the inventory owns, so it is to be used at once and not kept.
RoguelikeInventoryController::Place RoguelikeInventoryController::Find(const ItemData& item) const {
    auto stacksOnto = [&item](const Item& existing) {
        return existing != nullptr && existing->Stackable() &&
               existing->configData->ID == item.configData->ID;
    };
    // The quick-use slots are offered only as stacks to add to; an empty one is not filled by a
    // pick.
    for (const Item* quick : {&item1_, &item2_}) {
        if (stacksOnto(*quick)) {
            return {quick->get(), -1};
        }
    }
    // A stack anywhere in the used slots wins over the first free slot.
    Place place;
    for (int i = 0; i < UsedSlots(); ++i) {
        const Item& slot = inventory[static_cast<std::size_t>(i)];
        // An emptied item counts as a free slot. This is tested before stacking, so an emptied
        // stack of the same id is replaced and not added to.
        if (slot == nullptr || slot->IsEmpty()) {
            if (place.slot < 0) {
                // Only the first free slot is remembered while the search goes on. With slot 2
                // free and a matching stack in slot 5 the stack is chosen; without that stack the
                // answer is slot 2.
                place.slot = i;
            }
        } else if (stacksOnto(slot)) {
            return {slot.get(), -1};
        }
    }
    return place;
}

bool RoguelikeInventoryController::HasRoomFor(const ItemData& item) const {
    // The same search as PickItem makes, so both agree as long as the inventory does not change in
    // between.
    Place place = Find(item);
    return place.stack != nullptr || place.slot >= 0;
}

bool RoguelikeInventoryController::PickItem(const Item& itemData) {
    if (itemData == nullptr) {
        return false;
    }
    Place place = Find(*itemData);
    if (place.stack != nullptr) {
        // The picked item itself is not stored, only its quantity passes to the stack.
        place.stack->SetQty(place.stack->Qty() + itemData->Qty());
        // Only a stack in a quick-use slot shows on the HUD, so other picks leave it alone.
        bool quick = place.stack == item1_.get() || place.stack == item2_.get();
        if (IBattleHUD* hud = Hud(); quick && hud != nullptr) {
            hud->ReloadItemShortcut();
        }
        return true;
    }
    if (place.slot < 0) {
        return false;
    }
    auto index = static_cast<std::size_t>(place.slot);
    // This may overwrite an emptied item still lying in the slot. The record takes the new saved
    // part along with it, or a save would store the old one.
    inventory[index] = itemData;
    if (CharacterDynamicData* record = Record()) {
        record->Inventroy[index] = itemData->dynamicData;
    }
    return true;
}

// The item replaces what was worn. The old piece is neither returned nor put back into the pages,
// so a caller that wants it must take it out first.
void RoguelikeInventoryController::AddItemToEquip(const Item& data) {
    if (data == nullptr) {
        return;
    }
    switch (data->ItemType()) {
    case UIItemType::Weapon:
        SetWeapon(data);
        break;
    case UIItemType::Shoulders:
        SetShoulder(data);
        break;
    case UIItemType::Chest:
        SetChest(data);
        break;
    case UIItemType::Gloves:
        SetGloves(data);
        break;
    case UIItemType::Pants:
        SetPants(data);
        break;
    case UIItemType::Boots:
        SetBoots(data);
        break;
    case UIItemType::Helm:
        SetHelm(data);
        break;
    // Kinds without an equipment slot are ignored, the quick-use items included.
    default:
        break;
    }
}

// Searches the pages only, not what is worn or in the quick-use slots. The item found may have
// quantity 0, as only the id is compared.
RoguelikeInventoryController::Item RoguelikeInventoryController::FindItem(int itemId) const {
    for (int i = 0; i < UsedSlots(); ++i) {
        const Item& slot = inventory[static_cast<std::size_t>(i)];
        if (HasId(slot, itemId)) {
            return slot;
        }
    }
    return nullptr;
}

// Adds quantities, not slots: stacks of 3 and 2 in the pages and 4 in a quick-use slot make 9.
int RoguelikeInventoryController::CountItemInInventory(int itemId) const {
    int count = 0;
    for (int i = 0; i < UsedSlots(); ++i) {
        const Item& slot = inventory[static_cast<std::size_t>(i)];
        if (HasId(slot, itemId)) {
            count += slot->Qty();
        }
    }
    for (const Item* worn :
         {&shoulder_, &gloves_, &weapon_, &helm_, &chest_, &pants_, &boots_, &item1_, &item2_}) {
        if (HasId(*worn, itemId)) {
            count += (*worn)->Qty();
        }
    }
    return count;
}

void RoguelikeInventoryController::RemoveDungeonItems() {
    for (int i = 0; i < UsedSlots(); ++i) {
        const Item& slot = inventory[static_cast<std::size_t>(i)];
        if (slot != nullptr && slot->configData->DungeonItem) {
            // The item stays in its slot with quantity 0, so the slot indices do not shift.
            slot->SetQty(0);
        }
    }
}

int RoguelikeInventoryController::Settlement() const {
    return GameManager::Instance().dungeonGold();
}

std::string RoguelikeInventoryController::ReportTitle() const {
    // The names must stay in the order of `columns` in ReportValue, as the two strings are matched
    // by position.
    return "Shoulders,Gloves,Weapon,Helm,Chest,Pants,Boots";
}

// Goes through the whole array, not just the used slots, and leaves out what is worn. With helms
// of level 3 and 5 and boots of level 2 in the pages, the result is "0,0,0,5,0,0,2".
std::string RoguelikeInventoryController::ReportValue() const {
    // The report's order, and the kind each column keeps the best level of.
    constexpr std::array<UIItemType, 7> columns = {
        UIItemType::Shoulders, UIItemType::Gloves, UIItemType::Weapon, UIItemType::Helm,
        UIItemType::Chest,     UIItemType::Pants,  UIItemType::Boots};
    std::array<const ItemData*, 7> best{};
    for (const Item& slot : inventory) {
        if (slot == nullptr) {
            continue;
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The strict comparison keeps the first of two items of equal level.
            if (slot->ItemType() == columns[c] &&
                (best[c] == nullptr || slot->configData->Level > best[c]->configData->Level)) {
                best[c] = slot.get();
            }
        }
    }
    std::string value;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            value += ',';
        }
        value += std::to_string(best[c] != nullptr ? best[c]->configData->Level : 0);
    }
    return value;
}

// Only null slots are left out, so the list can hold items of quantity 0, and an index in it is
// not a slot number.
std::vector<RoguelikeInventoryController::Item> RoguelikeInventoryController::PageItems() const {
    std::vector<Item> items;
    for (const Item& item : inventory) {
        if (item) {
            items.push_back(item);
        }
    }
    return items;
}

// At most one slot pays for each call, and the quick-use slots are not touched.
bool RoguelikeInventoryController::ConsumeFromPages(int itemConfigId) {
    // An emptied slot of the same id is skipped: the next slot that still holds one pays.
    for (int i = 0; i < UsedSlots(); ++i) {
        const Item& slot = inventory[static_cast<std::size_t>(i)];
        if (HasId(slot, itemConfigId) && slot->Consume(true)) {
            return true;
        }
    }
    return false;
}

// Appends to ItemList without clearing it, so a second call would list each drop twice.
void RoguelikeDropsController::BuildDrops() {
    auto* ability = GetComponent<RoguelikeAbilityController>();
    ICharacter* data = ability != nullptr ? ability->ability() : nullptr;
    if (data == nullptr || database == nullptr) {
        throw std::logic_error("BuildDrops: the character has no data or no database");
    }
    for (const auto& saved : data->GetDropsDynamicDatas()) {
        if (saved == nullptr) {
            continue;
        }
        // The item is built around the saved record itself, which lets RemoveDropItem find that
        // record again by its pointer.
        AddDropItem(std::make_shared<ItemData>(
            *database, database->FindItemConfigData(saved->ItemConfigId), saved));
    }
}

void RoguelikeDropsController::AddDropItem(std::shared_ptr<ItemData> item) {
    if (item == nullptr) {
        return;
    }
    // Gives the item a way back to its holder. It has to come before the push, which moves `item`
    // away. The saved drop records are not changed here.
    item->dropControllweReference = static_cast<IDropHolder*>(this);
    ItemList.push_back(std::move(item));
}

// The saved record goes first because it is found through `item`. Erasing from ItemList may
// release the last owner, so `item` must not be used after that.
void RoguelikeDropsController::RemoveDropItem(ItemData& item) {
    if (auto* ability = GetComponent<RoguelikeAbilityController>();
        ability != nullptr && ability->ability() != nullptr) {
        std::erase(ability->ability()->GetDropsDynamicDatas(), item.dynamicData);
    }
    // Compared by address, so another drop of the same kind stays.
    std::erase_if(ItemList, [&item](const auto& i) { return i.get() == &item; });
    // Comes last, once the item is out of the list.
    RefreshTileMarker();
}

// Does nothing for an object without a MapObject or one that stands on no tile.
void RoguelikeDropsController::RefreshTileMarker() const {
    auto* mapObject = GetComponent<MapObject>();
    if (PathNode* tile = mapObject != nullptr ? mapObject->pathNode.Get() : nullptr) {
        tile->RefreshMarker();
    }
}

} // namespace vm
