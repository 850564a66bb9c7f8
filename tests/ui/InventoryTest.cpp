// The paged inventory and bank windows: drag and drop, pages bought for gems, equipping, and
// what a save keeps of it all.

#include "actors/CombatSeams.h"
#include "actors/RoguelikeInventoryController.h"
#include "battle/IPlayData.h"
#include "data/CharacterDynamicData.h"
#include "data/GameManager.h"
#include "data/GameManagerFixture.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiSystem.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"
#include "ui/BankController.h"
#include "ui/DialogController.h"
#include "ui/EquipSlot.h"
#include "ui/InventoryController.h"
#include "ui/ItemSlot.h"
#include "ui/PagingButtonController.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::ui::UIItemSlot;
using nlohmann::json;
using vm::GameManager;
using vm::ItemData;

// Shorthand for the item rows these tests use. Potion is the one that stacks here, so it alone is
// described with a quantity, as in 52000x3. Helm has no row in the shared data and is added by
// Database().
constexpr int Sword = 50100;
constexpr int Bow = 50009;
constexpr int Potion = 52000;
constexpr int Chest = 51001;
constexpr int Helm = 51010;

// Starts from the combat data and takes over the game's items and shop, so that fights, equipment
// and page purchases all work from one document.
json Database() {
    json document = combat_test::CombatDatabaseJson();
    const json game = testing_support::GameDatabaseJson();
    // This replaces the whole item list, so the helm row has to be appended after it; the other
    // way round it would be lost.
    document["Items"] = game["Items"];
    document["Items"].push_back({{"ID", Helm},
                                 {"ItemTypeValue", 10},
                                 {"ItemSubTypeValue", 200},
                                 {"Equipable", true},
                                 {"Droppable", true}});
    // The page purchases look up row 70001 in this table.
    document["Shop"] = game["Shop"];
    document["AbilityAdjustment"][0]["Items"] = {Chest};
    return document;
}

// The player as the windows find it.
class PlayData : public engine::Component, public vm::IPlayData {
public:
    engine::Handle<engine::GameObject> object;
    vm::PlayerData* data = nullptr;
    engine::GameObject* player() const override { return object.Get(); }
    vm::PlayerData* playerData() const override { return data; }
};

// A player with a carried inventory whose record is the saved persistent player, a screen
// canvas, and the inventory window over them.
class Inventory : public combat_test::CombatScene {
public:
    Inventory() : Inventory(false) {}

protected:
    // In a scene build, as the battle scene makes it, the window is built hidden and the
    // engine wakes its slots only when it is first shown.
    explicit Inventory(bool inSceneBuild) {
        // Hints and dialog texts are compared word for word in English. The former language is
        // already kept in language_, whose initializer runs before this body.
        vm::Locale::SetLanguage(vm::Locale::English);
        auto memory = std::make_shared<engine::MemorySaveStore>();
        auto recording = std::make_unique<testing_support::RecordingStore>(memory);
        // The plain pointer is taken before the move, because the service owns the store from then
        // on. Tests use it to read the recorded transactions.
        store = recording.get();
        engine::Services::SetSaveStore(std::move(recording));
        // The same document feeds the scene's database and the GameManager's, so an item ID means
        // the same row in both.
        const json document = Database();
        UseDatabase(document);
        gm = &GameManager::ResetInstance();
        gm->dataManager =
            std::make_shared<vm::DataManager>(testing_support::BuildDatabase(document));
        // Loading comes after the store and the data manager have been set, and reads from a
        // memory store that starts empty for each test.
        gm->LoadGame();
        Build({".....", "....."});
        // PutPlayer leaves the player's record at the back of characters. The shared pointer below
        // uses the aliasing constructor: it shares ownership of that entry but points at the
        // record inside the player, so saving and playing work on one object.
        player = &PutPlayer(1, 1);
        // The window's saves store the record the player plays on.
        gm->persistencePlayerData = std::shared_ptr<vm::CharacterDynamicData>(
            characters.back(), &Data(*player).GetCharacterDynamicData());
        carried = &player->AddComponent<vm::RoguelikeInventoryController>();
        carried->database = &db;
        // Copied once from what the GameManager grants. It does not follow later purchases made
        // straight on the GameManager, so tests that do that set it again.
        carried->usedSlots = gm->inventorySlot();
        carried->BuildInventory();

        ui.SetScreen(1920, 1080);
        canvas = &engine::ui::CreateElement("GUI", nullptr);
        canvas->gameObject().AddComponent<engine::ui::Canvas>();
        hints = &canvas->gameObject().AddComponent<testing_support::RecordingHud>();
        auto& holder = engine().CreateObject("PlayerData");
        auto& play = holder.AddComponent<PlayData>();
        play.object = player;
        // Relies on the player's record still being the last entry of characters, so no other
        // character may be added between PutPlayer and here.
        play.data = static_cast<vm::PlayerData*>(characters.back().get());
        {
            // The optional opens a build scope only for scene builds, and the inner block closes
            // it as soon as the window is built. Without a scope the slots are awake right away.
            std::optional<engine::Engine::BuildScope> scene;
            if (inSceneBuild) {
                scene.emplace(engine());
            }
            window = &vm::InventoryController::Build(*canvas, theme, &holder);
        }
        // Counts the finished actions the window reports; the drop cases reset it and expect one
        // for a change of equipment and none for a move within the grid.
        window->onInventoryActionFinished.Add([this] { ++actionsFinished; });
    }

public:
    // Puts back the process-wide state the constructor replaced. The destructor of a derived
    // fixture runs before this one.
    ~Inventory() override {
        GameManager::ResetInstance();
        engine::Services::Reset();
        vm::Locale::SetLanguage(language_);
    }

    // Goes through a saved record, as a load does, and makes a new one per call, so two items
    // never share a quantity by accident.
    std::shared_ptr<ItemData> New(int id, int qty = 1) const {
        auto saved = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        saved->Qty = qty;
        return ItemData::BuildFromDynamic(db, saved);
    }
    // The inner slot is null until the engine wakes it, so in a scene build this may be called
    // only after the window was first shown.
    UIItemSlot& Grid(int i) const {
        return *window->inventoryItemSlots[static_cast<std::size_t>(i)]->slot.Get();
    }
    // Knows just the names listed; any other name makes at() throw, which fails the test. Like
    // Grid, it needs slots that are awake.
    UIItemSlot& Equipment(const std::string& name) const {
        std::map<std::string, vm::EquipSlot*> slots = {{"helm", window->helmSlot.Get()},
                                                       {"boots", window->bootsSlot.Get()},
                                                       {"weapon", window->weaponSlot.Get()},
                                                       {"item1", window->item1Slot.Get()},
                                                       {"chest", window->chestSlot.Get()}};
        return *slots.at(name)->slot.Get();
    }
    // A leading g means a grid slot, so "g20" is Grid(20). That works because no equipment name
    // starts with that letter.
    UIItemSlot& Slot(const std::string& name) const {
        return name[0] == 'g' ? Grid(std::stoi(name.substr(1))) : Equipment(name);
    }
    // A drop of `source` on `target`, as the event system hands it over.
    static bool Drop(UIItemSlot& source, UIItemSlot& target) {
        // Calls the target's handler directly, with no pointer movement or hit test. The source
        // travels in event.other, and the target reports through event.accepted whether it took
        // the item.
        engine::ui::PointerEvent event;
        event.kind = engine::ui::PointerEventKind::Drop;
        event.other = &source.gameObject();
        target.OnPointer(event);
        return event.accepted;
    }
    // "id" or "idxN" for a stack, "" when empty.
    static std::string Describe(const std::shared_ptr<ItemData>& item) {
        if (item == nullptr || item->IsEmpty()) {
            return "";
        }
        std::string text = std::to_string(item->configData->ID);
        return item->Stackable() ? text + "x" + std::to_string(item->Qty()) : text;
    }
    static std::string Describe(const UIItemSlot& slot) { return Describe(vm::SlotItemData(slot)); }
    // Entries run on across the pages, 21 to a page: slot 1 of page index 2 is entry 2 * 21 + 1 =
    // 43.
    std::string Carried(int entry) const {
        return Describe(carried->inventory[static_cast<std::size_t>(entry)]);
    }
    // The saved record's entry, as a load would build it.
    static std::string Saved(const std::shared_ptr<vm::ItemDynamicData>& record) {
        // A missing record and one without quantity both count as empty. The quantity is left out
        // of the text, so a test that cares about it has to read Qty itself.
        if (record == nullptr || record->Qty <= 0) {
            return "";
        }
        return std::to_string(record->ItemConfigId);
    }
    // The page holds these items from its first slot on, the rest empty.
    void Page(std::initializer_list<std::shared_ptr<ItemData>> items, int page = 0) {
        // Resizing pads the list with null pointers, so whatever the page held before is cleared;
        // a list longer than a page would be cut off.
        std::vector<std::shared_ptr<ItemData>> slots(items);
        slots.resize(vm::Global::InventroyPageSlot);
        carried->SetInventory(page, slots);
    }
    // Every slot of the first page holds a chest.
    void FillPage() {
        // Each slot gets its own chest instead of one shared pointer, so that changing one slot
        // leaves the others alone.
        std::vector<std::shared_ptr<ItemData>> full(vm::Global::InventroyPageSlot);
        for (auto& item : full) {
            item = New(Chest);
        }
        carried->SetInventory(0, full);
    }
    // Returns the first dialog found under the canvas, or null if there is none. A test that opens
    // several must remove the old one first.
    vm::DialogController* Dialog() const {
        return canvas->gameObject().GetComponentInChildren<vm::DialogController>();
    }
    vm::PagingButtonController& PageButton(int i) const {
        return *window->inventoryPagingButtonControllers[static_cast<std::size_t>(i)].Get();
    }

    // Not owned: the save store service holds the object, so the pointer is good until
    // Services::Reset in the destructor.
    testing_support::RecordingStore* store = nullptr;
    GameManager* gm = nullptr;
    engine::GameObject* player = nullptr;
    vm::RoguelikeInventoryController* carried = nullptr;
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(engine());
    engine::ui::Theme theme;
    engine::ui::RectTransform* canvas = nullptr;
    testing_support::RecordingHud* hints = nullptr;
    vm::InventoryController* window = nullptr;
    int actionsFinished = 0;

private:
    // Member initializers run before the constructor's body, so this holds the language from
    // before the switch to English.
    int language_ = vm::Locale::Language();
};

// Each case rebuilds the same page and equipment, makes one drop, then compares three views of it:
// the slots on screen, the carried inventory and the number of equipment reloads.
TEST_F(Inventory, DragAndDropStacksSwapsAndKeepsEachEquipmentSlotToItsType) {
    struct Case {
        const char* what;
        const char* source;
        const char* target;
        bool accepted;
        std::string sourceAfter, targetAfter;
        int turnsEnded; // by a drop that ends on an equipment slot
    };
    const std::string potion = std::to_string(Potion);
    // Slots g0 to g4 hold 3 potions, 2 potions, a helm, a chest and a sword, and a bow is worn.
    // Merging g0 into g1 therefore gives 2 + 3 = 5, and g20 is the last of the 21 slots. A refused
    // drop must leave both sides as they were.
    const Case cases[] = {
        {"equal stacks merge", "g0", "g1", true, "", potion + "x5", 0},
        {"different items swap", "g2", "g3", true, std::to_string(Chest), std::to_string(Helm), 0},
        {"into an empty slot", "g0", "g20", true, "", potion + "x3", 0},
        {"a helm into the helm slot", "g2", "helm", true, "", std::to_string(Helm), 1},
        {"a sword into the boots slot", "g4", "boots", false, std::to_string(Sword), "", 0},
        {"a sword for the worn bow", "g4", "weapon", true, std::to_string(Bow),
         std::to_string(Sword), 1},
        {"the worn bow onto a chest", "weapon", "g3", false, std::to_string(Bow),
         std::to_string(Chest), 0},
        {"a potion into a quick-use slot", "g0", "item1", true, "", potion + "x3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page({New(Potion, 3), New(Potion, 2), New(Helm), New(Chest), New(Sword)});
        carried->SetHelm(nullptr);
        carried->SetItem1(nullptr);
        carried->SetWeapon(New(Bow));
        // The window copies the carried items in when it opens, so it is shown only after they are
        // set.
        window->Show();
        actionsFinished = 0;
        testing_support::LogCapture log;

        EXPECT_EQ(Drop(Slot(c.source), Slot(c.target)), c.accepted);
        EXPECT_EQ(Describe(Slot(c.source)), c.sourceAfter);
        EXPECT_EQ(Describe(Slot(c.target)), c.targetAfter);
        EXPECT_EQ(actionsFinished, c.turnsEnded);
        // Gives the delayed equipment reload time to run; without it the carried equipment below
        // could still be the old pieces.
        clock().Advance(0.3f);
        // The grid is written through at once; the equipment by the reload.
        for (const char* name : {c.source, c.target}) {
            // Only grid names have a carried entry to compare. Adding 1 to the name skips the g
            // and leaves the number.
            if (name[0] == 'g') {
                EXPECT_EQ(Carried(std::stoi(name + 1)), Describe(Slot(name))) << name;
            }
        }
        EXPECT_EQ(Describe(carried->Helm()), Describe(Equipment("helm")));
        EXPECT_EQ(Describe(carried->Weapon()), Describe(Equipment("weapon")));
        EXPECT_EQ(Describe(carried->Item1()), Describe(Equipment("item1")));
        const bool equipmentChanged = c.turnsEnded > 0;
        int sounds = 0;
        // Counts the entries instead of asking whether one exists, because a reload that ran twice
        // is exactly what has to be caught.
        for (const auto& entry : log.Entries()) {
            sounds += entry.message == "PlayEquipSFX" ? 1 : 0;
        }
        EXPECT_EQ(sounds, equipmentChanged ? 1 : 0) << "a swap's two events reload once";
        // Closing lets the next case change the carried items and have them copied in afresh.
        window->Hide();
    }
}

TEST_F(Inventory, OpeningFillsTheNineSlotsWithoutAReloadAndAZeroQuantityShowsEmpty) {
    carried->SetWeapon(New(Sword));
    carried->SetHelm(New(Helm));
    carried->SetItem2(New(Potion, 4));
    Page({New(Potion, 0), New(Chest)});
    // Capturing starts before Show, so that a reload set off by filling the slots would be seen.
    testing_support::LogCapture log;
    window->Show();
    // Longer than the 0.3 seconds the other tests give a reload, so a missing sound means no
    // reload was queued, not that it is still to come.
    clock().Advance(0.5f);
    EXPECT_FALSE(log.Contains("PlayEquipSFX"));
    EXPECT_EQ(Describe(Equipment("weapon")), std::to_string(Sword));
    EXPECT_EQ(Describe(*window->item2Slot->slot), std::to_string(Potion) + "x4");
    EXPECT_FALSE(Grid(0).IsAssigned()) << "an item of quantity 0 is an empty slot";
    EXPECT_FALSE(Grid(1).quantityLabel->gameObject().activeSelf())
        << "no quantity on a piece that does not stack";
    EXPECT_TRUE(window->item2Slot->slot->quantityLabel->gameObject().activeSelf());
}

TEST_F(Inventory, PagesAreCopiedInAndOutAndADropOnAnotherPageWritesThatPage) {
    // Two purchases on top of the first page give three pages, or 63 entries.
    gm->EarnGem(1000);
    ASSERT_TRUE(gm->Purchase(*gm->dataManager->FindShopItem(70001), GameManager::PaymentType::GEM));
    ASSERT_TRUE(gm->Purchase(*gm->dataManager->FindShopItem(70001), GameManager::PaymentType::GEM));
    // The pages were bought on the GameManager and not through the window, so the carried
    // inventory has to be told about the new slots.
    carried->usedSlots = gm->inventorySlot();
    Page({New(Helm), New(Chest)});
    // Page index 2 starts at entry 2 * 21 = 42: the sword is in 42, 43 is empty and the potions
    // are in 44.
    Page({New(Sword), nullptr, New(Potion, 2)}, 2);
    window->Show();
    Drop(Grid(0), Grid(5)); // page 1: the helm moves to slot 5
    // Changing the page has to store the one on show before the other is copied into the same
    // slots, or the helm's move would be lost.
    PageButton(2).Click();
    EXPECT_EQ(window->currentInventoryPage, 2);
    EXPECT_EQ(Describe(Grid(0)), std::to_string(Sword)) << "entries 42 to 62 on show";
    EXPECT_EQ(Carried(5), std::to_string(Helm)) << "page 1 stored into entries 0 to 20";
    EXPECT_EQ(Carried(0), "");
    // The same slot numbers now stand for entries 42 and 43. Writing to entries 0 and 1 instead
    // would put the sword on the first page.
    Drop(Grid(0), Grid(1)); // page 3: the sword moves to slot 1
    PageButton(0).Click();
    EXPECT_EQ(Describe(Grid(5)), std::to_string(Helm));
    window->Hide();
    EXPECT_EQ(Carried(43), std::to_string(Sword));
    EXPECT_EQ(Carried(42), "");

    // Reads the player back from the store, so the checks below see what closing the window saved
    // and not the live record.
    gm->LoadPlayerData();
    EXPECT_EQ(Saved(gm->persistencePlayerData->Inventroy[5]), std::to_string(Helm));
    EXPECT_EQ(Saved(gm->persistencePlayerData->Inventroy[43]), std::to_string(Sword));
    EXPECT_EQ(Saved(gm->persistencePlayerData->Inventroy[42]), "");
}

// The rounds build on each other: the first buys a second page for 60 of 1000 gems, leaving 940;
// the second finds the price at 90 with only 10 gems and is turned down.
TEST_F(Inventory, ALockedPageIsBoughtForGemsOrOpensThePurchaseWindow) {
    struct Case {
        float gems;
        bool bought;
        int price; // rises with each page bought
    };
    for (const Case c : {Case{1000, true, 60}, Case{10, false, 90}}) {
        SCOPED_TRACE(c.gems);
        gm->gameData.gem = c.gems;
        std::vector<int> purchaseWindow;
        // Set again in each round, because the callback captures that round's own list by
        // reference.
        window->onNotEnoughForPurchase = [&](int row) {
            purchaseWindow.push_back(row);
        };
        window->Show();
        // The number of owned pages is also the index of the first locked button, since buttons
        // count from 0: with one page owned, button 1 is locked.
        const int pages = gm->inventoryPage();
        EXPECT_FALSE(PageButton(pages).pageEnabled());
        EXPECT_TRUE(PageButton(pages).lockIcon->activeSelf());
        testing_support::LogCapture log;
        PageButton(pages).Click();
        vm::DialogController* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->messageText->text, "Do you want to spend " + std::to_string(c.price) +
                                                 " Crystal to buy 1 more inventory page?");
        dialog->Confirm();
        EXPECT_EQ(PageButton(pages).pageEnabled(), c.bought);
        EXPECT_EQ(gm->inventoryPage(), pages + (c.bought ? 1 : 0));
        EXPECT_EQ(window->currentInventoryPage, 0) << "buying does not leave the page on show";
        EXPECT_EQ(log.Contains("HandleNotEnoughForPurchase"), !c.bought);
        // Too few gems must report the shop row once, so that the purchase window can open on it;
        // a purchase that went through reports nothing.
        EXPECT_EQ(purchaseWindow, c.bought ? std::vector<int>{} : std::vector<int>{70001});
        if (c.bought) {
            EXPECT_FLOAT_EQ(gm->gem(), c.gems - static_cast<float>(c.price));
            // Two pages of 21. Here the window updates usedSlots itself, unlike a purchase made
            // straight on the GameManager.
            EXPECT_EQ(carried->usedSlots, 42) << "the new page takes picks at once";
        }
        window->Hide();
        // The answered dialog is destroyed and one frame is run, so that Dialog() finds the new
        // one in the next round and not this one.
        dialog->gameObject().engine().Destroy(dialog->gameObject());
        clock().Step();
    }
}

// Covers both ways to equip: from a slot outside the page, where the replaced piece needs a free
// slot, and from the page, where it can take the new piece's place.
TEST_F(Inventory, EquippingRefusesWhenTheReplacedPieceFindsNoRoomAndKeepsBothAcrossASave) {
    carried->SetWeapon(New(Sword));
    // With all 21 slots taken, the worn sword would have nowhere to go if the bow replaced it.
    FillPage();
    window->Show();
    // A bow shown in a slot that is not on the page (the loot, another window).
    auto& loose = engine().templates().Instantiate("UI/ItemSlot", &canvas->transform());
    auto& lootSlot = loose.AddComponent<vm::ItemSlot>();
    lootSlot.SetItem(New(Bow));

    EXPECT_FALSE(window->Equip(lootSlot));
    EXPECT_EQ(Describe(lootSlot.Item()), std::to_string(Bow)) << "the bow stays where it was";
    EXPECT_EQ(Describe(Equipment("weapon")), std::to_string(Sword));
    EXPECT_EQ(hints->hints, std::vector<std::string>{"Inventory is full"});
    // A refused equip must not count as a finished action.
    EXPECT_EQ(actionsFinished, 0);

    // From the page the replaced piece takes the slot the new one leaves.
    Grid(7).Unassign();
    // Slot 7 is now free, and a frame passes before the bow goes into slot 3. The sword must still
    // land in slot 3, not in the gap at 7.
    clock().Step();
    Grid(3).Assign(vm::MakeSlotItem(New(Bow)));
    EXPECT_TRUE(window->Equip(*window->inventoryItemSlots[3]));
    clock().Advance(0.3f);
    EXPECT_EQ(Describe(Grid(3)), std::to_string(Sword));
    EXPECT_EQ(Describe(carried->Weapon()), std::to_string(Bow));
    window->Hide();
    // After the reload from the store both pieces must be there, the bow worn and the sword in
    // entry 3, so the swap neither lost nor doubled one.
    gm->LoadPlayerData();
    EXPECT_EQ(Saved(gm->persistencePlayerData->Weapon), std::to_string(Bow));
    EXPECT_EQ(Saved(gm->persistencePlayerData->Inventroy[3]), std::to_string(Sword));
}

TEST_F(Inventory, UnequippingIntoAFullPageKeepsThePieceEvenWhenAnotherPageHasRoom) {
    carried->SetHelm(New(Helm));
    FillPage();
    // Opens entries 21 to 41, all free, while the window still shows the full first page.
    carried->usedSlots = 42;
    window->Show();
    // Only the page on show counts as room, so the helm stays worn even though the second page is
    // empty.
    EXPECT_FALSE(window->Unequip(*window->helmSlot));
    EXPECT_EQ(Describe(Equipment("helm")), std::to_string(Helm));
    EXPECT_EQ(hints->hints, std::vector<std::string>{"Inventory is full"});
}

// The window keeps its own copy of the page while picks go straight into the carried inventory, so
// the two can differ until the next frame. These steps check that neither side writes over the
// other.
TEST_F(Inventory, ItemsThatArriveWhileTheWindowIsOpenAreNeverOverwritten) {
    Page({New(Helm), New(Chest)});
    window->Show();
    // A pick lands in entry 2, which the window still shows empty; in the same frame the player
    // drops the helm on that very slot.
    ASSERT_TRUE(carried->PickItem(New(Sword)));
    // No frame has run since the pick, so the entry holds the sword while the slot on screen is
    // still empty.
    EXPECT_EQ(Carried(2), std::to_string(Sword));
    // The helm leaves entry 0 and claims entry 2. The sword already there has to move, and entry 0
    // has just become free.
    EXPECT_TRUE(Drop(Grid(0), Grid(2)));
    EXPECT_EQ(Carried(2), std::to_string(Helm)) << "the player's drop stays";
    EXPECT_EQ(Carried(0), std::to_string(Sword)) << "the arrival moved to the next free entry";
    clock().Step();
    EXPECT_EQ(Describe(Grid(0)), std::to_string(Sword)) << "and is shown there";

    // A pick while nothing else happens is shown at the next frame.
    ASSERT_TRUE(carried->PickItem(New(Bow)));
    // Entries 0 to 2 hold the sword, the helm and the chest between them, so the bow goes to entry
    // 3.
    clock().Step();
    EXPECT_EQ(Describe(Grid(3)), std::to_string(Bow));
    // A stack that grows in place shows its new quantity.
    window->Hide();
    carried->SetItem1(nullptr);
    carried->usedSlots = 42;
    // Page index 1 begins at entry 21. The 2 potions there take the 3 picked up below and become 5
    // without using another slot.
    Page({New(Potion, 2)}, 1);
    window->Show();
    window->SelectInventoryPage(1);
    ASSERT_TRUE(carried->PickItem(New(Potion, 3)));
    clock().Step();
    EXPECT_EQ(Describe(Grid(0)), std::to_string(Potion) + "x5");
    window->Hide();

    // Loaded before the reference below is taken, so that it refers to the inventory read from the
    // store.
    gm->LoadPlayerData();
    const auto& saved = gm->persistencePlayerData->Inventroy;
    EXPECT_EQ(Saved(saved[0]), std::to_string(Sword));
    EXPECT_EQ(Saved(saved[1]), std::to_string(Chest));
    EXPECT_EQ(Saved(saved[2]), std::to_string(Helm));
    EXPECT_EQ(Saved(saved[3]), std::to_string(Bow));
    // The next line reads through the pointer, so a missing record has to end the test here.
    // Saved() leaves out the quantity, hence the direct look at Qty.
    ASSERT_NE(saved[21], nullptr);
    EXPECT_EQ(saved[21]->Qty, 5);
}

TEST_F(Inventory, EnterOpensTheItemWindowAndDeleteDropsAfterTheQuestion) {
    Page({New(Helm)});
    std::vector<vm::BaseSlot*> opened;
    window->onOpenItem = [&](vm::BaseSlot& slot) {
        opened.push_back(&slot);
    };
    window->Show();
    // The click also selects the slot, and both Enter and DropSelected further down act on that
    // selection.
    Grid(0).onClick();
    EXPECT_EQ(opened.size(), 1u) << "a tap opens the item window and selects the slot";
    EXPECT_EQ(window->selectedSlot(), window->inventoryItemSlots[0].Get());
    // The new input frame begins before the key goes down, so the press is fresh when the clock's
    // step runs the window's update.
    engine::Input::State().BeginFrame();
    engine::Input::State().KeyPressed(engine::KeyCode::Return);
    clock().Step();
    engine::Input::State().BeginFrame();
    engine::Input::State().KeyReleased(engine::KeyCode::Return);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], window->inventoryItemSlots[0].Get());

    // Dropping only asks at first. The item must stay in the carried inventory until the dialog is
    // confirmed, and then leave both the entry and the slot.
    window->DropSelected();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Carried(0), std::to_string(Helm)) << "nothing goes before the answer";
    Dialog()->Confirm();
    EXPECT_EQ(Carried(0), "");
    EXPECT_FALSE(Grid(0).IsAssigned());
    // Input state is shared by the whole process, so it is cleared for the tests that follow.
    engine::Input::Reset();
}

// The inventory window as the battle scene builds it.
class SceneInventory : public Inventory {
public:
    SceneInventory() : Inventory(true) {}

    // One frame in which `key` goes down, then one in which it comes up.
    void Press(engine::KeyCode key) {
        // Press and release each get their own frame, so that code watching for a key going down
        // sees it once and the next Press starts with the key up.
        engine::Input::State().BeginFrame();
        engine::Input::State().KeyPressed(key);
        clock().Step();
        engine::Input::State().BeginFrame();
        engine::Input::State().KeyReleased(key);
        clock().Step();
    }
    // Resetting in the destructor also covers a test that an ASSERT ends early with a key still
    // down.
    ~SceneInventory() override { engine::Input::Reset(); }
};

// Slots that have never woken hold nothing. If the first opening or closing copied them back, the
// worn pieces and the page would be wiped, so the contents are checked while open, after closing
// and after a reload.
TEST_F(SceneInventory, TheFirstOpenAndCloseKeepTheWornPiecesQuickUseItemsAndPages) {
    carried->SetWeapon(New(Sword));
    carried->SetHelm(New(Helm));
    carried->SetItem1(New(Potion, 3));
    carried->SetItem2(New(Potion, 2));
    Page({New(Chest), nullptr, New(Potion, 4)});
    window->openOnKey = true;
    ASSERT_EQ(window->weaponSlot->slot.Get(), nullptr) << "the hidden window's slots still sleep";

    Press(engine::KeyCode::I);
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(Describe(Equipment("weapon")), std::to_string(Sword));
    EXPECT_EQ(Describe(Equipment("item1")), std::to_string(Potion) + "x3");
    EXPECT_EQ(Describe(Grid(2)), std::to_string(Potion) + "x4");
    Press(engine::KeyCode::Escape);
    ASSERT_FALSE(window->IsOpen());

    EXPECT_EQ(Describe(carried->Weapon()), std::to_string(Sword));
    EXPECT_EQ(Describe(carried->Helm()), std::to_string(Helm));
    EXPECT_EQ(Describe(carried->Item1()), std::to_string(Potion) + "x3");
    EXPECT_EQ(Describe(carried->Item2()), std::to_string(Potion) + "x2");
    EXPECT_EQ(Carried(0), std::to_string(Chest));
    EXPECT_EQ(Carried(2), std::to_string(Potion) + "x4");
    // The live record and the stored one are checked separately, since closing has to get both
    // right.
    gm->LoadPlayerData();
    const auto& saved = *gm->persistencePlayerData;
    EXPECT_EQ(Saved(saved.Weapon), std::to_string(Sword));
    EXPECT_EQ(Saved(saved.Item1), std::to_string(Potion));
    EXPECT_EQ(Saved(saved.Item2), std::to_string(Potion));
    EXPECT_EQ(Saved(saved.Inventroy[0]), std::to_string(Chest));
    EXPECT_EQ(Saved(saved.Inventroy[2]), std::to_string(Potion));
}

// The bank window beside an inventory grid.
class Bank : public Inventory {
public:
    Bank() : Bank(false) {}

protected:
    // The base constructor has finished by now, so the PlayerData object that Find looks up
    // exists. Its build scope has ended too, which is why a scene build opens another one here.
    explicit Bank(bool inSceneBuild) : Inventory(inSceneBuild) {
        std::optional<engine::Engine::BuildScope> scene;
        if (inSceneBuild) {
            scene.emplace(engine());
        }
        bank = &vm::BankController::Build(*canvas, theme, engine::Find("PlayerData"));
    }

public:
    vm::BankController* bank = nullptr;
};

// The bank window as the town scene builds it.
class SceneBank : public Bank {
public:
    SceneBank() : Bank(true) {}
};

// The bank window shows two grids, and both start with sleeping slots. Opening and closing it
// untouched must change neither the carried pages nor the bank.
TEST_F(SceneBank, TheFirstOpenAndCloseKeepTheCarriedPagesAndTheBank) {
    carried->usedSlots = 42;
    Page({New(Helm), New(Potion, 2)});
    // Entry 21 lies on the page the bank window does not show, so it would reveal a close that
    // writes back only what is on screen.
    Page({New(Sword)}, 1);
    gm->SetBank(0, std::vector<std::shared_ptr<ItemData>>{New(Potion, 3), nullptr, New(Chest)});
    ASSERT_EQ(bank->bankItemSlots[0]->slot.Get(), nullptr) << "the hidden window's slots sleep";

    bank->Show();
    EXPECT_EQ(Describe(*bank->bankItemSlots[2]->slot), std::to_string(Chest));
    EXPECT_EQ(Describe(*bank->inventoryItemSlots[1]->slot), std::to_string(Potion) + "x2");
    bank->Hide();

    EXPECT_EQ(Carried(0), std::to_string(Helm));
    EXPECT_EQ(Carried(1), std::to_string(Potion) + "x2");
    EXPECT_EQ(Carried(21), std::to_string(Sword)) << "the page not on show stays as well";
    EXPECT_EQ(Describe(gm->bank[0]), std::to_string(Potion) + "x3");
    EXPECT_EQ(Describe(gm->bank[2]), std::to_string(Chest));
    // The bank comes back in two steps: the game data is read from the store, then BuildBank makes
    // the items from it.
    gm->LoadGameData();
    gm->BuildBank();
    EXPECT_EQ(Describe(gm->bank[0]), std::to_string(Potion) + "x3");
    EXPECT_EQ(Describe(gm->bank[2]), std::to_string(Chest));
    gm->LoadPlayerData();
    EXPECT_EQ(Saved(gm->persistencePlayerData->Inventroy[0]), std::to_string(Helm));
    EXPECT_EQ(Saved(gm->persistencePlayerData->Inventroy[21]), std::to_string(Sword));
}

TEST_F(Bank, ItemsMoveBetweenTheGridsAndASecondCloseSavesNothing) {
    Page({New(Helm), New(Potion, 2)});
    gm->bank[0] = New(Potion, 3);
    gm->SetBank(0, std::vector<std::shared_ptr<ItemData>>{gm->bank[0]});
    bank->Show();
    auto& inventoryGrid = *bank->inventoryItemSlots[0]->slot.Get();
    auto& bankGrid = *bank->bankItemSlots[4]->slot.Get();
    // One drop goes each way: the helm from entry 0 to bank slot 4, then the 3 banked potions onto
    // the 2 carried ones, which makes 5 in entry 1.
    EXPECT_TRUE(Drop(inventoryGrid, bankGrid));
    EXPECT_TRUE(
        Drop(*bank->bankItemSlots[0]->slot.Get(), *bank->inventoryItemSlots[1]->slot.Get()));
    EXPECT_EQ(Carried(0), "");
    EXPECT_EQ(Carried(1), std::to_string(Potion) + "x5");
    EXPECT_EQ(Describe(gm->bank[4]), std::to_string(Helm));
    EXPECT_EQ(Describe(gm->bank[0]), "");
    // Forgets everything recorded up to now, so that only what closing writes is counted.
    store->transactions.clear();
    bank->Hide();
    // The window is already closed, so this second call must not write again.
    bank->Hide();
    ASSERT_EQ(store->transactions.size(), 1u);
    // Player and bank are saved in a single transaction. With two separate ones, a stop in between
    // could leave a moved item on both sides or on neither.
    EXPECT_EQ(store->transactions[0],
              (std::set<std::string>{GameManager::PlayerDataKey, GameManager::GameDataKey}));
    gm->LoadGameData();
    gm->BuildBank();
    EXPECT_EQ(Describe(gm->bank[4]), std::to_string(Helm));
}

} // namespace
