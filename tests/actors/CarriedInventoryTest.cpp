/*
 * Tests that the carried inventory, its saved record and a body's drops stay in step. The fixture
 * puts a player on a small map with one page of 21 slots. Tests fill and change the slots through
 * the controller and then read both sides: the live items, and the record held by the player's
 * data. The last test follows drops from a body's record to item objects and on to the tile's
 * marker.
 */
#include "actors/RoguelikeInventoryController.h"
#include "data/CharacterDynamicData.h"
#include "data/ItemData.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using combat_test::CombatScene;
using vm::ItemData;
using vm::RoguelikeDropsController;
using vm::RoguelikeInventoryController;

constexpr int Potion = 52001;   // stackable
constexpr int Armour = 51001;   // not stackable
constexpr int RunRelic = 53001; // run-only

// Adds the three item rows to the shared combat database. Armour leaves out Stackable, so the
// tests rely on a missing key meaning that the item does not stack.
nlohmann::json ItemsDatabase() {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    auto& items = document["Items"];
    items.push_back({{"ID", Potion},
                     {"ItemTypeValue", 11},
                     {"ItemSubTypeValue", 800},
                     {"Stackable", true},
                     {"Useable", true}});
    items.push_back({{"ID", Armour}, {"ItemTypeValue", 4}, {"ItemSubTypeValue", 200}});
    items.push_back(
        {{"ID", RunRelic}, {"ItemTypeValue", 12}, {"ItemSubTypeValue", 0}, {"DungeonItem", true}});
    return document;
}

class CarriedItems : public CombatScene {
public:
    CarriedItems() {
        UseDatabase(ItemsDatabase());
        Build({".....", ".....", "....."});
        player = &PutPlayer(1, 1);
        inventory = &player->AddComponent<RoguelikeInventoryController>();
        // The database and the slot limit are set before BuildInventory, which needs both to turn
        // the record into slots. 21 slots make exactly one page, so page 1 starts at slot 21.
        inventory->database = &db;
        inventory->usedSlots = 21;
        inventory->BuildInventory();
    }

    // Makes the saved part first and wraps it. Each call gives a new item, so the pointer
    // comparisons in the tests tell one armour from another.
    std::shared_ptr<ItemData> New(int id, int qty = 1) const {
        auto saved = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        saved->Qty = qty;
        return ItemData::BuildFromDynamic(db, saved);
    }
    vm::CharacterDynamicData& Record() const { return Data(*player).GetCharacterDynamicData(); }
    // Gives -1 for an empty slot, so that it differs from a slot whose item is still there with a
    // quantity of 0, as RemoveDungeonItems leaves it.
    int SlotQty(int i) const {
        const auto& item = inventory->inventory[static_cast<std::size_t>(i)];
        return item ? item->Qty() : -1;
    }

    engine::GameObject* player = nullptr;
    RoguelikeInventoryController* inventory = nullptr;
};

TEST_F(CarriedItems, APickStacksOntoTheQuickUseSlotsFirstThenAnyStackThenTheFirstFreeSlot) {
    inventory->SetItem1(New(Potion, 2));
    EXPECT_TRUE(inventory->PickItem(New(Potion, 3)));
    EXPECT_EQ(inventory->Item1()->Qty(), 5);
    EXPECT_EQ(Record().Item1->Qty, 5) << "the saved record holds the same stack";
    EXPECT_EQ(inventory->FindItem(Potion), nullptr) << "nothing went into the pages";

    // With Item1 gone: a free slot at 4 and a stack at 10; the stack wins.
    inventory->SetItem1(nullptr);
    EXPECT_EQ(Record().Item1, nullptr);
    std::vector<std::shared_ptr<ItemData>> page(21);
    for (int i = 0; i < 21; ++i) {
        // Slots other than 4 and 10 hold armour, 21 - 2 = 19 pieces, so the armour picked last
        // brings the count to 20.
        page[static_cast<std::size_t>(i)] = i == 4 ? nullptr : New(Armour);
    }
    page[10] = New(Potion, 1);
    inventory->SetInventory(0, page);
    EXPECT_TRUE(inventory->PickItem(New(Potion, 2)));
    EXPECT_EQ(SlotQty(10), 3);
    EXPECT_EQ(SlotQty(4), -1);
    EXPECT_EQ(Record().Inventroy[10]->Qty, 3);

    // An unstackable item takes the free slot and its saved part goes with it.
    auto armour = New(Armour);
    EXPECT_TRUE(inventory->PickItem(armour));
    EXPECT_EQ(inventory->inventory[4], armour);
    EXPECT_EQ(Record().Inventroy[4], armour->dynamicData);
    EXPECT_EQ(inventory->CountItemInInventory(Armour), 20);
}

TEST_F(CarriedItems, AFullInventoryRefusesAndChangesNothingUntilAPageIsBought) {
    std::vector<std::shared_ptr<ItemData>> page(21);
    for (auto& item : page) {
        item = New(Armour);
    }
    inventory->SetInventory(0, page);
    // Taken as a copy, because Record returns a reference: without it the comparison below would
    // set the record against itself.
    const vm::CharacterDynamicData before = Record();
    auto picked = New(Armour);
    EXPECT_FALSE(inventory->HasRoomFor(*picked));
    EXPECT_FALSE(inventory->PickItem(picked));
    EXPECT_FALSE(inventory->PickItem(nullptr));
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(inventory->CountItemInInventory(Armour), 21);

    inventory->usedSlots = 42;
    EXPECT_TRUE(inventory->PickItem(picked));
    EXPECT_EQ(inventory->inventory[21], picked);
}

TEST_F(CarriedItems, CountsTakeInTheQuickUseSlotsAndRunOnlyItemsLeaveFreeSlots) {
    inventory->SetInventory(0, {New(RunRelic), New(Potion, 4), New(RunRelic)});
    inventory->SetItem2(New(Potion, 3));
    EXPECT_EQ(inventory->CountItemInInventory(Potion), 7);
    EXPECT_EQ(inventory->CountItemInInventory(RunRelic), 2);

    // The run-only items stay in their slots with a quantity of 0, both live and saved, and
    // PickItem then treats such a slot as free. Code that reads a slot must therefore expect an
    // item with nothing left in it.
    inventory->RemoveDungeonItems();
    EXPECT_EQ(SlotQty(0), 0);
    EXPECT_EQ(SlotQty(2), 0);
    EXPECT_EQ(Record().Inventroy[0]->Qty, 0);
    EXPECT_EQ(inventory->CountItemInInventory(Potion), 7) << "other items stay";
    auto armour = New(Armour);
    EXPECT_TRUE(inventory->PickItem(armour));
    EXPECT_EQ(inventory->inventory[0], armour) << "the emptied slot is the first free one";
}

TEST_F(CarriedItems, TheSavedRecordBuildsTheSameItemsAgain) {
    inventory->SetInventory(1, {New(Potion, 6)});
    inventory->AddItemToEquip(New(Armour));
    EXPECT_NE(Record().Chest, nullptr);
    // Page 1 lies beyond the first limit of 21, so the limit goes up to 42 before the rebuild that
    // has to bring slot 21 back.
    inventory->usedSlots = 42;
    inventory->BuildInventory();
    EXPECT_EQ(SlotQty(21), 6);
    ASSERT_NE(inventory->Chest(), nullptr);
    EXPECT_EQ(inventory->Chest()->configData->ID, Armour);
    EXPECT_EQ(inventory->ReportValue(), "0,0,0,0,0,0,0");
}

TEST_F(CarriedItems, ABodyIsEmptiedItemByItemAndItsTileMarkerFollows) {
    engine::GameObject& rat = PutEnemy(3, 1, 10100);
    auto& record = Data(rat).GetCharacterDynamicData();
    record.Drops = {New(Potion, 2)->dynamicData, New(Armour)->dynamicData};
    auto& drops = rat.AddComponent<RoguelikeDropsController>();
    drops.database = &db;
    drops.BuildDrops();
    ASSERT_EQ(drops.ItemList.size(), 2u);

    vm::PathNode& tile = Node(3, 1);
    engine::GameObject& marker = engine().CreateObject("Marker");
    tile.itemMarker = marker;
    tile.AddBody(rat);
    tile.RefreshMarker();
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_EQ(tile.GetDrops().size(), 2u);

    std::shared_ptr<ItemData> first = drops.ItemList.front();
    // Taking a drop needs two calls: PickItem puts it into the inventory, and RemoveDropFromBody
    // takes it out of ItemList and the saved Drops.
    EXPECT_TRUE(inventory->PickItem(first));
    first->RemoveDropFromBody();
    EXPECT_EQ(drops.ItemList.size(), 1u);
    EXPECT_EQ(record.Drops.size(), 1u) << "the taken item leaves the saved drops";
    EXPECT_TRUE(marker.activeSelf()) << "one item is still there";

    // The local shared pointer keeps the item alive after the list lets go of it, which the
    // repeated call further down needs. The item is not picked this time, so the marker goes out
    // by the removal alone.
    std::shared_ptr<ItemData> second = drops.ItemList.front();
    second->RemoveDropFromBody();
    EXPECT_TRUE(drops.ItemList.empty());
    EXPECT_TRUE(record.Drops.empty());
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_TRUE(tile.GetDrops().empty());
    second->RemoveDropFromBody(); // a second take finds no body and changes nothing
    EXPECT_TRUE(drops.ItemList.empty());
}

} // namespace
