#pragma once

#include "actors/CombatSeams.h"
#include "data/CarriedInventory.h"
#include "dungeon/MapSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/Global.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vm {

class IBattleHUD;
class DataManager;
class ItemData;
class RoguelikeAbilityController;
struct CharacterDynamicData;
struct ItemDynamicData;

// The player's carried items in the battle scene: the slots of the owned inventory pages, the
// seven equipment slots and the two quick-use slots. Every change is written into the
// character's saved record at once, so a save at any moment stores what is carried.
class RoguelikeInventoryController : public engine::Component,
                                     public ICarriedInventory,
                                     public ICarriedItems {
public:
    using Item = std::shared_ptr<ItemData>;

    RoguelikeInventoryController() { SkipFrameHooks(); }

    engine::Handle<RoguelikeAbilityController> abilityController;
    // What items are built from; set before BuildInventory.
    const DataManager* database = nullptr;
    // The slots of the pages the player owns (GameManager.inventorySlot); the rest stay unused.
    int usedSlots = Global::InventroyPageSlot;
    std::array<Item, Global::MaxInventroySlot> inventory{};

    void Awake() override;
    void Start() override;

    // The equipment and quick-use slots; each setter writes the saved part too.
    const Item& Shoulder() const { return shoulder_; }
    const Item& Gloves() const { return gloves_; }
    const Item& Weapon() const { return weapon_; }
    const Item& Helm() const { return helm_; }
    const Item& Chest() const { return chest_; }
    const Item& Pants() const { return pants_; }
    const Item& Boots() const { return boots_; }
    const Item& Item1() const { return item1_; }
    const Item& Item2() const { return item2_; }
    void SetShoulder(Item item);
    void SetGloves(Item item);
    void SetWeapon(Item item);
    void SetHelm(Item item);
    void SetChest(Item item);
    void SetPants(Item item);
    void SetBoots(Item item);
    void SetItem1(Item item);
    void SetItem2(Item item);

    // Slots and equipment from the saved record.
    void BuildInventory();
    std::span<const Item> GetInventory() const { return {inventory.data(), inventory.size()}; }
    // Writes one page of slots (and their saved parts).
    void SetInventory(int page, const std::vector<Item>& itemDatas);

    // Onto Item1, else Item2, else a stack anywhere in the used slots, else the first free
    // slot. False, and nothing changes, when the inventory is full.
    bool PickItem(const Item& itemData) override;
    bool HasRoomFor(const ItemData& item) const override;
    // Adds newItem's quantity to existing when both are the same stackable item.
    static bool StackItem(const Item& existing, const Item& newItem);
    void AddItemToEquip(const Item& data);
    // The first used slot holding the item id; none when no slot does.
    Item FindItem(int itemId) const;
    // Used slots, equipment and quick-use slots together.
    int CountItemInInventory(int itemId) const;
    // Run-only items of the used slots get quantity 0 (free slots).
    void RemoveDungeonItems();
    int Settlement() const;
    std::string ReportTitle() const;
    std::string ReportValue() const;

    bool ConsumeFromPages(int itemConfigId) override;
    // Every item of the pages, owned or not.
    std::vector<Item> PageItems() const override;

private:
    // The HUD whose quick-use slots show Item1 and Item2; none in scenes without one.
    static IBattleHUD* Hud();
    CharacterDynamicData* Record() const;
    void Write(Item& field, std::shared_ptr<ItemDynamicData> CharacterDynamicData::*saved,
               Item item);
    int UsedSlots() const;
    // Where a pick would go: a stack to add to, or the free slot's index.
    struct Place {
        ItemData* stack = nullptr;
        int slot = -1;
    };
    Place Find(const ItemData& item) const;

    Item shoulder_, gloves_, weapon_, helm_, chest_, pants_, boots_, item1_, item2_;
};

// The items a character or a treasure box leaves: the loot of the tile where the body lies,
// built from the saved drop records and emptied item by item as the player takes them. The
// tile's loot marker follows each change.
class RoguelikeDropsController : public engine::Component, public IBodyDrops {
public:
    RoguelikeDropsController() { SkipFrameHooks(); }

    std::vector<std::shared_ptr<ItemData>> ItemList;
    // What the drops are built from; set before BuildDrops.
    const DataManager* database = nullptr;

    // An item of each saved drop record, in order.
    void BuildDrops();
    void AddDropItem(std::shared_ptr<ItemData> item) override;
    void RemoveDropItem(ItemData& item) override;
    const std::vector<std::shared_ptr<ItemData>>& DropItems() const override { return ItemList; }

private:
    void RefreshTileMarker() const;
};

} // namespace vm
