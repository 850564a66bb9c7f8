// The item window and the consumables: what the window offers for an item and the slot it came
// from, what its gold button pays and saves, the amend advert's reward, and the potion, scroll
// and spell-book handlers.

#include "battle/DungeonManager.h"
#include "data/GameManager.h"
#include "data/GameManagerFixture.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/SkillData.h"
#include "dungeon/PathNode.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "services/AdManager.h"
#include "services/LocalAdvertService.h"
#include "support/CombatFixture.h"
#include "ui/BaseSlot.h"
#include "ui/DialogController.h"
#include "ui/ISkillPickWindow.h"
#include "ui/ItemHandlers.h"
#include "ui/UseItemController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using vm::ItemData;
using vm::UseItemController;

// Where each id gets its row matters when one is changed: ItemDatabaseJson adds the two potions,
// the dud, the scroll and the book, and rewrites the sword's row, which the game rows already
// hold. The two scrolls 52203 and 52204 exist only in the battle database that the Consumables
// fixture builds, so the window tests in town can't look them up.
constexpr int HpPotion = 52010;
constexpr int MpPotion = 52011;
constexpr int DudPotion = 52012;
constexpr int Scroll = 52201;
constexpr int Book = 53001;
constexpr int Sword = 50100;
constexpr int Relic = 54001;
constexpr int StrikeScroll = 52203;
constexpr int SelfScroll = 52204;

// Base row shared by the consumables; callers add the factors or the skill. The sub type passed in
// is 800 for potions, 801 for scrolls and 802 for the book. There is no Decomposable flag, which
// is why a consumable here has a gold button only while the window sells.
json Consumable(int id, int sub) {
    return json{{"ID", id},         {"ItemTypeValue", 11}, {"ItemSubTypeValue", sub},
                {"Useable", true},  {"Stackable", true},   {"Droppable", true},
                {"Saleable", true}, {"GoldSell", 5}};
}

// The game rows with what the item window needs: grades that pay, potions of both kinds and of
// none, a scroll of the default attack, a spell book, a sword that sells and decomposes.
json ItemDatabaseJson() {
    json db = testing_support::GameDatabaseJson();
    for (int grade = 0; grade < 5; ++grade) {
        // Grades 0 to 4 get 100, 150, 200, 250 and 300, so no two grades share an amount.
        db["ItemGrade"][grade]["Gold"] = 100 + 50 * grade;
    }
    const auto consumable = Consumable;
    json hp = consumable(HpPotion, 800);
    hp["Factor1"] = 20;
    // Factor3 picks what a potion restores: 1 for health here, 2 for mana below. The dud leaves it
    // out and so restores neither, though it has the same Factor1 of 20.
    hp["Factor3"] = 1;
    json mp = consumable(MpPotion, 800);
    mp["Factor1"] = 20;
    mp["Factor3"] = 2;
    json dud = consumable(DudPotion, 800);
    dud["Factor1"] = 20;
    json scroll = consumable(Scroll, 801);
    scroll["SkillID"] = 20001;
    json book = consumable(Book, 802);
    book["Stackable"] = false;
    for (json& row : db["Items"]) {
        // The sword is changed in place instead of being added, so its other fields stay as the
        // game rows have them. GoldSell 10 and GoldDecompose 4 differ on purpose: the info test
        // needs the two values apart to tell which one is on show.
        if (row["ID"] == Sword) {
            row["Unequipable"] = true;
            row["Droppable"] = true;
            row["Saleable"] = true;
            row["Decomposable"] = true;
            row["GoldSell"] = 10;
            row["GoldDecompose"] = 4;
            row["Level"] = 7;
        }
    }
    for (const json& row : {hp, mp, dud, scroll, book}) {
        db["Items"].push_back(row);
    }
    return db;
}

// A slot of the inventory as the window sees it.
class TestSlot final : public vm::BaseSlot {
public:
    std::shared_ptr<ItemData> item;
    // Read by the isEquipSlot callback of the ItemWindow fixture; it decides whether the window
    // offers to equip or to unequip.
    bool equipment = false;
    // Counts the redraws the window asks for, so that a test can tell a used item from a refused
    // one.
    int refreshes = 0;

    void ClearItem() override { item.reset(); }
    void RefreshItem() override { ++refreshes; }
    int SellValue() const override { return item ? item->SellValue() : 0; }
    int DecomposeValue() const override { return item ? item->DecomposeValue() : 0; }
    std::shared_ptr<ItemData> Item() const override { return item; }
    void SetItem(std::shared_ptr<ItemData> value) override { item = std::move(value); }
};

// A store whose every transaction fails, as a full disk does.
class FailingStore final : public engine::ISaveStore {
public:
    void SaveAll(const std::vector<std::pair<std::string, std::string>>&) override {
        throw engine::SaveStoreError("the disk is full");
    }
    // Reads find nothing, so no saved state can come out of this store; whatever a test loads
    // after a restart was written to the fixture's own store.
    std::optional<std::string> Load(const std::string&) override { return std::nullopt; }
    bool HasKey(const std::string&) override { return false; }
    void Delete(const std::string&) override {}
    std::string SetAside(const std::string& key) override { return key; }
    bool SaveFileExists() override { return true; }
};

// The item window in town over a game manager on in-memory or file saves.
class ItemWindow : public testing_support::GameManagerFixture {
protected:
    ItemWindow() {
        // The database must be in place and the game loaded before the window is built, since the
        // window and the items made by the helpers work on this game manager.
        Restart(ItemDatabaseJson());
        StartAndLoad();
        ui.SetScreen(1920, 1080);
        canvas = &engine::ui::CreateElement("GUI", nullptr);
        canvas->gameObject().AddComponent<engine::ui::Canvas>();
        // Built without an advert manager, which keeps the amend button hidden in the tests that
        // use this window. The amend test builds a second window with one.
        window = &UseItemController::Build(*canvas, theme, nullptr);
        // The cast is unchecked, so each slot handed to this window has to be a TestSlot.
        window->isEquipSlot = [](const vm::BaseSlot& s) {
            return static_cast<const TestSlot&>(s).equipment;
        };
        slot = &fx.engine().CreateObject("Slot").AddComponent<TestSlot>();
    }

    // An item of the row carried by the persistent player at inventory place `place`.
    std::shared_ptr<ItemData> Carried(int id, int qty, std::size_t place = 4) {
        auto record = NewItem(id, qty);
        // The inventory place and the ItemData below are given the same record. A change the
        // window makes to the item's quantity is therefore what the next save of the player
        // writes.
        gm->persistencePlayerData->Inventroy[place] = record;
        gm->SavePlayerData();
        // Forgets the save just made, so that a test which counts transactions sees only those of
        // its own action.
        store->transactions.clear();
        auto item = std::make_shared<ItemData>(*gm->dataManager,
                                               gm->dataManager->FindItemConfigData(id), record);
        slot->item = item;
        return item;
    }

    // An item that lies in no inventory place: the window can act on it, but the saved stacks
    // don't change. Tests that need the removal to survive a restart use Carried instead.
    std::shared_ptr<ItemData> Loose(int id, int qty = 1) {
        return std::make_shared<ItemData>(*gm->dataManager, gm->dataManager->FindItemConfigData(id),
                                          NewItem(id, qty));
    }

    // Runs whole frames of a 60th of a second: input first, then the interface, then the game
    // clock. 90 frames make one and a half seconds.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            ui.Process(input, 1.0f / 60);
            fx.clock().Step();
        }
    }

    // Looks at the button's own flag and not at its parents, so the answer is about the choice
    // made for this button even if something above it is hidden.
    static bool Shown(const engine::ui::Button* button) {
        return button->gameObject().activeSelf();
    }

    // Null once no dialog is left under the canvas; tests use that both to see that no question
    // was asked and that an answered one has gone.
    vm::DialogController* OpenDialog() const {
        return canvas->gameObject().GetComponentInChildren<vm::DialogController>(true);
    }

    // An empty place and a stack of quantity 0 both read as 0.
    int CarriedQty(std::size_t place) const {
        const auto& record = gm->persistencePlayerData->Inventroy[place];
        return record ? record->Qty : 0;
    }

    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(fx.engine());
    engine::InputState& input = engine::Input::State();
    engine::ui::Theme theme;
    engine::ui::RectTransform* canvas = nullptr;
    UseItemController* window = nullptr;
    TestSlot* slot = nullptr;
};

// Each TEST_P of the fixture runs twice, once on saves in memory and once on an SQLite file, so
// code that only works with one kind of store fails here.
INSTANTIATE_TEST_SUITE_P(Stores, ItemWindow,
                         ::testing::Values(testing_support::StoreKind::Memory,
                                           testing_support::StoreKind::Sqlite),
                         testing_support::StoreName);

TEST_P(ItemWindow, TheButtonsFollowTheItemsFlagsAndTheSlotItCameFrom) {
    struct Case {
        const char* what;
        int id;
        bool equipment, canEquip, canUse, forSell;
        bool equipShown, unequipShown, useShown, dropShown, goldShown;
    };
    // The flags of the row and the switches of the window have to agree before a button shows. The
    // potion shows both sides: with forSell false its gold button is hidden because it can't be
    // decomposed, with forSell true the same potion gets it. The sword can do both and keeps the
    // button either way.
    const Case cases[] = {
        {"a sword in the bag", Sword, false, true, true, false, true, false, false, true, true},
        {"a worn sword", Sword, true, true, true, false, false, true, false, true, true},
        {"a sword where equipping is off", Sword, false, false, true, false, false, false, false,
         true, true},
        {"a potion, decomposing", HpPotion, false, true, true, false, false, false, true, true,
         false},
        {"a potion, selling", HpPotion, false, true, true, true, false, false, true, true, true},
        {"a potion where use is off", HpPotion, false, true, false, true, false, false, false, true,
         true},
        {"a bow that is only worn", 50009, false, true, true, true, true, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        slot->equipment = c.equipment;
        window->canEquipItem = c.canEquip;
        window->canUseItem = c.canUse;
        window->actionForSell = c.forSell;
        // The switches are set before this call because it is what works the buttons out. The
        // window isn't closed between cases, so each call must also hide what the case before had
        // shown.
        window->ShowItem(*slot, Loose(c.id));
        EXPECT_EQ(Shown(window->equipButton), c.equipShown) << c.what;
        EXPECT_EQ(Shown(window->unequipButton), c.unequipShown) << c.what;
        EXPECT_EQ(Shown(window->useButton), c.useShown) << c.what;
        EXPECT_EQ(Shown(window->dropButton), c.dropShown) << c.what;
        EXPECT_EQ(Shown(window->toGoldButton), c.goldShown) << c.what;
        EXPECT_FALSE(Shown(window->pickupButton)) << c.what;
        EXPECT_FALSE(Shown(window->fixButton)) << c.what;
        EXPECT_FALSE(Shown(window->amdButton)) << c.what << ": no advert loaded";
        // The label follows the mode alone and is checked even where the button is hidden.
        EXPECT_EQ(window->toGoldText->text,
                  c.forSell ? vm::Locale::Sell() : vm::Locale::Decompose());
    }
}

TEST_P(ItemWindow, TheInfoShowsTheFirstCoreStatAndTheValueTheGoldButtonPays) {
    auto sword = Loose(Sword, 1);
    sword->dynamicData->Grade = vm::ItemGradeConfig::ItemGrade(2);
    // Two core stats are set, but the text expected below holds only the first, ExtraPhyAtk with
    // 9; the 4 of the other must not appear.
    sword->dynamicData->CoreStats.ExtraPhyAtk = 9;
    sword->dynamicData->CoreStats.ExtraMagAtk = 4;
    window->actionForSell = false;
    window->ShowItem(*slot, sword);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->levelText->text, "Lv 7");
    EXPECT_EQ(window->goldText->text, std::to_string(sword->DecomposeValue()));
    // Guards the checks on the gold text: if both values were equal, showing the wrong one would
    // go unnoticed.
    EXPECT_NE(sword->DecomposeValue(), sword->SellValue());
    EXPECT_EQ(window->coreStats->text,
              "<size=40>" + *vm::Locale::GetValueByKey("ExtraPhyAtk") + "</size>  9");
    EXPECT_FALSE(window->extraStatsLayout->gameObject().activeSelf()) << "no extra attributes";
    EXPECT_TRUE(window->coreStats->gameObject().activeInHierarchy());
    EXPECT_TRUE(window->description->gameObject().activeInHierarchy());

    sword->dynamicData->ExtraStats.ExtraStr = 3;
    window->actionForSell = true;
    window->ShowItem(*slot, sword);
    EXPECT_EQ(window->goldText->text, std::to_string(sword->SellValue()));
    EXPECT_TRUE(window->extraStatsLayout->gameObject().activeSelf());
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with the heading, whatever lines follow it.
    EXPECT_EQ(window->extraStats->text.rfind(vm::Locale::ExtraAttributes(), 0), 0u);

    // A potion that only sells, shown where the gold button decomposes: its worth.
    auto potion = Loose(HpPotion, 2);
    window->actionForSell = false;
    window->ShowItem(*slot, potion);
    EXPECT_EQ(window->goldText->text, std::to_string(potion->SellValue()));

    window->ShowItem(*slot, Loose(Relic));
    EXPECT_FALSE(window->goldContainer->gameObject().activeSelf()) << "worth nothing";
    EXPECT_EQ(window->coreStats->text, "");
    EXPECT_EQ(UseItemController::FindUnit("CritPct"), "%");
    EXPECT_EQ(UseItemController::FindUnit("Crit"), "");
}

TEST_P(ItemWindow, ASaleStoresTheItemsRemovalAndItsGoldInOneTransaction) {
    auto potions = Carried(HpPotion, 3);
    // Taken before the sale, while the stack still holds three; the item is used up afterwards and
    // its value with it.
    const int price = potions->SellValue();
    ASSERT_GT(price, 0);
    const int before = gm->gold();
    // Without this ToGold would open the question and sell nothing yet. The transactions are
    // cleared after it, so a write caused by the setting isn't counted as part of the sale.
    gm->SetNoReminderForDecompose(true);
    store->transactions.clear();
    window->actionForSell = true;
    window->ShowItem(*slot, potions);
    window->ToGold();

    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(slot->item, nullptr);
    // One transaction has to carry both keys, the gold in the game data and the stack in the
    // player data. With two, a failure in between could leave the player paid and still holding
    // the potions, or the other way round.
    ASSERT_EQ(store->transactions.size(), 1u);
    EXPECT_TRUE(store->transactions[0].count(vm::GameManager::GameDataKey));
    EXPECT_TRUE(store->transactions[0].count(vm::GameManager::PlayerDataKey));

    // Loads everything again, so the checks below read what was stored and not what the old game
    // manager had in memory.
    Restart(ItemDatabaseJson());
    StartAndLoad();
    EXPECT_EQ(gm->gold(), before + price) << "all three were paid";
    EXPECT_EQ(CarriedQty(4), 0) << "and the stack is gone";
}

TEST_P(ItemWindow, ASaleThatCannotBeSavedKeepsTheItemAndPaysNothing) {
    auto potions = Carried(HpPotion, 3);
    const int before = gm->gold();
    gm->SetNoReminderForDecompose(true);
    window->actionForSell = true;
    window->ShowItem(*slot, potions);
    // Swapped in only now, after the stack was saved and the item shown, so the sale is the one
    // step that meets the failing store. It must then undo or withhold everything: gold, slot,
    // quantity, and the window stays open.
    engine::Services::SetSaveStore(std::make_unique<FailingStore>());
    window->ToGold();

    EXPECT_EQ(gm->gold(), before);
    EXPECT_EQ(slot->item, potions);
    EXPECT_EQ(potions->Qty(), 3);
    EXPECT_TRUE(window->IsOpen());

    Restart(ItemDatabaseJson());
    StartAndLoad();
    EXPECT_EQ(gm->gold(), before);
    // The three potions come from the save Carried made before the store was swapped.
    EXPECT_EQ(CarriedQty(4), 3);
}

TEST_P(ItemWindow, DecomposingPaysTheAccountInTownAndTheRunInARun) {
    gm->SetNoReminderForDecompose(true);
    window->actionForSell = false;

    auto sword = Carried(Sword, 1);
    const int value = sword->DecomposeValue();
    ASSERT_GT(value, 0);
    const int before = gm->gold();
    window->ShowItem(*slot, sword);
    window->ToGold();
    Restart(ItemDatabaseJson());
    StartAndLoad();
    EXPECT_EQ(gm->gold(), before + value) << "in town the account is paid, and it is saved";
    EXPECT_EQ(CarriedQty(4), 0);

    // A run saved for later does not play in town: the account is paid.
    gm->dungeonData = std::make_shared<vm::DungeonData>();
    auto another = Loose(Sword);
    slot->item = another;
    window->ShowItem(*slot, another);
    window->ToGold();
    EXPECT_EQ(gm->dungeonGold(), 0);
    // Both swords are of the same row and grade, so each pays the same value: one sold before the
    // restart and one after make twice the value.
    EXPECT_EQ(gm->gold(), before + 2 * value);

    // This pointer is what tells the window that a run is being played. Run data alone was not
    // enough in the step before, where the account was paid although dungeonData was set.
    window->dungeonManager =
        &fx.engine().CreateObject("DungeonManager").AddComponent<vm::DungeonManager>();
    auto third = Loose(Sword);
    slot->item = third;
    window->ShowItem(*slot, third);
    window->ToGold();
    EXPECT_EQ(gm->dungeonGold(), value) << "in a run, the run";
    EXPECT_EQ(gm->gold(), before + 2 * value);
    EXPECT_EQ(third->Qty(), 0);
}

TEST_P(ItemWindow, TheQuestionRemembersItsBoxAndACancelKeepsTheItem) {
    struct Case {
        bool drop;
        bool confirm;
        bool remember;
    };
    // The third case is the telling one: the box is ticked but the question is cancelled, and the
    // choice must not be remembered.
    const Case cases[] = {
        {false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        // Both settings are reset each round because a confirmed case with the box ticked stores
        // one of them; a later round would then get no question and stop at the null check.
        gm->SetNoReminderForDecompose(false);
        gm->SetNoReminderForDrop(false);
        auto sword = Loose(Sword);
        slot->item = sword;
        window->ShowItem(*slot, sword);
        c.drop ? window->Drop() : window->ToGold();
        vm::DialogController* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->rememberCheck->SetIsOn(c.remember);
        c.confirm ? dialog->Confirm() : dialog->Cancel();
        // The wait also makes sure that the next round finds its own dialog and not the one just
        // answered.
        Frames(90); // the dialog goes away a second after it closes

        EXPECT_EQ(sword->Qty(), c.confirm ? 0 : 1);
        EXPECT_EQ(slot->item == nullptr, c.confirm);
        EXPECT_EQ(window->IsOpen(), !c.confirm);
        const bool stored = c.drop ? gm->noReminderForDrop() : gm->noReminderForDecompose();
        EXPECT_EQ(stored, c.confirm && c.remember);
        EXPECT_EQ(OpenDialog(), nullptr);
    }
    // With the box remembered, both the sale and the decomposition go at once.
    gm->SetNoReminderForDecompose(true);
    // The one setting for decomposing covers selling as well; dropping has its own.
    for (bool sell : {true, false}) {
        window->actionForSell = sell;
        auto potion = Loose(HpPotion, 2);
        slot->item = potion;
        window->ShowItem(*slot, potion);
        window->ToGold();
        EXPECT_EQ(OpenDialog(), nullptr);
        EXPECT_EQ(potion->Qty(), 0);
    }
}

TEST_P(ItemWindow, EquipAndUnequipGoThroughTheInventoryAndUseDoesNothingInTown) {
    std::vector<std::string> calls;
    window->equip = [&](vm::BaseSlot&) {
        calls.push_back("equip");
    };
    window->unequip = [&](vm::BaseSlot&) {
        calls.push_back("unequip");
    };
    int handlers = 0;
    // Counts how often a handler is asked for. In town Use must stop before that point, so the
    // count stays 0 and the potion keeps its quantity.
    ItemData::SetHandlerFactory([&](ItemData::UseKind) -> std::unique_ptr<vm::IUsableHandler> {
        ++handlers;
        return std::make_unique<vm::PotionHandler>();
    });
    auto potion = Loose(HpPotion, 2);
    window->ShowItem(*slot, potion);
    window->Use();
    EXPECT_EQ(handlers, 0);
    EXPECT_EQ(potion->Qty(), 2);
    EXPECT_TRUE(window->ValidToShow()) << "in town";
    window->Equip();
    EXPECT_FALSE(window->IsOpen());
    window->ShowItem(*slot, Loose(Sword));
    window->Unequip();
    EXPECT_EQ(calls, (std::vector<std::string>{"equip", "unequip"}));
    // The factory is shared by all items and the lambda refers to a local of this test, so it must
    // not outlive it. The checks above are EXPECTs, which carry on after a failure and still reach
    // this line.
    ItemData::SetHandlerFactory(nullptr);
}

TEST_P(ItemWindow, AnAmendRewardGoesToTheBookWhoseWindowAskedForIt) {
    auto local = std::make_unique<vm::LocalAdvertService>();
    // Taken before the service is moved into the manager. The object itself stays where it is, so
    // the reference remains good for as long as the manager lives.
    vm::LocalAdvertService& service = *local;
    vm::AdManager ads(std::move(local));
    ads.Config();
    // Advances the service by its whole loading time at once; the advert has to be ready before
    // the window will show the amend button.
    service.Update(service.settings().loadSeconds);
    ASSERT_TRUE(ads.IsBookAmendAdRead());
    auto& amending = UseItemController::Build(*canvas, theme, &ads);
    // The window built last is the one Instance gives, not the fixture's.
    EXPECT_EQ(UseItemController::Instance(), &amending);

    auto asking = Loose(Book);
    auto other = Loose(Book);
    amending.ShowItem(*slot, asking);
    EXPECT_TRUE(Shown(amending.amdButton));
    // The request is tied to the book on show at this moment. Showing another book afterwards must
    // not redirect the reward, and the first reward uses the request up, so the second one below
    // finds nothing to amend.
    amending.Amendment();
    // The player looks at another book while the advert plays.
    amending.ShowItem(*slot, other);
    ads.OnRewardEarned({vm::AdManager::BookAmendRewardType, 1});
    Frames(1);
    EXPECT_EQ(asking->dynamicData->NumberOfAmended, 1);
    EXPECT_EQ(other->dynamicData->NumberOfAmended, 0);

    // A reward nobody asked for amends nothing.
    ads.OnRewardEarned({vm::AdManager::BookAmendRewardType, 1});
    Frames(1);
    EXPECT_EQ(asking->dynamicData->NumberOfAmended, 1);
    EXPECT_EQ(other->dynamicData->NumberOfAmended, 0);

    // The count is set by hand to reach the limit of two without playing further adverts.
    asking->dynamicData->NumberOfAmended = 2;
    amending.ShowItem(*slot, asking);
    EXPECT_FALSE(Shown(amending.amdButton)) << "amended twice";
}

// --- the handlers --------------------------------------------------------------------------------

// A battle scene with the player and the consumable rows.
class Consumables : public combat_test::CombatScene {
protected:
    Consumables() {
        json db = combat_test::CombatDatabaseJson();
        json rows = ItemDatabaseJson()["Items"];
        for (const json& row : rows) {
            const int id = row["ID"];
            // Only the five consumables are taken over; the other rows of the window's database,
            // such as the changed sword, stay out of the battle.
            if (id == HpPotion || id == MpPotion || id == DudPotion || id == Scroll || id == Book) {
                db["Items"].push_back(row);
            }
        }
        for (json& job : db["AbilityAdjustment"]) {
            // Leaves room for the largest mana gain in the potion table, 26 from an empty bar, so
            // that no result is cut off by the maximum.
            job["MaxMP"] = 100;
        }
        json strike = Consumable(StrikeScroll, 801);
        strike["SkillID"] = 20101; // a strike of reach 1
        json self = Consumable(SelfScroll, 801);
        self["SkillID"] = 20105; // a skill on oneself
        db["Items"].push_back(strike);
        db["Items"].push_back(self);
        // The scroll rows must already be in the database when it is put to use, and the scene is
        // built from it afterwards. The player then stands in the middle of a five by five map
        // with open tiles all around.
        UseDatabase(db);
        Build({".....", ".....", ".....", ".....", "....."});
        turnLoop = &manager->gameObject().AddComponent<vm::DungeonManager>();
        turnLoop->mapController = map;
        player = &PutPlayer(2, 2);
        turnLoop->SetPlayer(player);
        turnLoop->SetPlayerTurn(true);
        clock().Step();
    }
    // The installed handlers work with this scene's turn loop, and the factory would otherwise
    // keep them for tests that come after the scene is gone.
    ~Consumables() override { ItemData::SetHandlerFactory(nullptr); }

    // Frames until the next player turn is open.
    void FinishTurn() {
        // The limit of 600 frames keeps a turn that never comes back from hanging the test. The
        // loop reports nothing itself, so the caller has to check that the turn is open.
        for (int frame = 0; frame < 600 && !turnLoop->ReadyForInput(); ++frame) {
            clock().Step();
        }
    }

    std::shared_ptr<ItemData> Item(int id, int qty = 1) {
        auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        record->Qty = qty;
        return std::make_shared<ItemData>(db, db.FindItemConfigData(id), record);
    }

    // True only if the promise has resolved by the time of the call, with its result in value. A
    // rejected promise and one still waiting both give false and leave value alone, so it suits
    // handlers that settle at once.
    template <class T>
    static bool Settled(const engine::Promise<T>& p, bool& value) {
        bool ok = false;
        p.Then([&](T v) { value = v, ok = true; }, [&](const std::exception_ptr&) {});
        return ok;
    }

    engine::GameObject* player = nullptr;
    vm::DungeonManager* turnLoop = nullptr;
};

// Traced for health with medicine 30 and healing 50: 20 raised by 30 percent is 26, and 26 raised
// by 50 percent is 39. Medicine at -30 gives 14. Mana takes the medicine efficiency only, so the
// same 30 and 50 give 26.
TEST_F(Consumables, PotionsByMedicineEfficiencyAndFactor3) {
    struct Case {
        int id;
        int medicinePct;
        int healPct;
        int hpGained;
        int mpGained;
    };
    // Factor1 20 throughout; an HP potion's heal is raised once more by the healing efficiency.
    const Case cases[] = {
        {HpPotion, 0, 0, 20, 0},   {HpPotion, 30, 0, 26, 0},  {HpPotion, -30, 0, 14, 0},
        {HpPotion, 30, 50, 39, 0}, {MpPotion, 30, 50, 0, 26}, {MpPotion, -30, 0, 0, 14},
        {DudPotion, 30, 0, 0, 0},
    };
    vm::ICharacter& me = Data(*player);
    for (const Case& c : cases) {
        me.GetExtraStats().MedicineEfficiencyPct = c.medicinePct;
        me.GetExtraStats().HealEfficiencyPct = c.healPct;
        // Nearly empty, so that the gain isn't clipped by the maximum; the 1 is subtracted again
        // in the check.
        me.SetHP(1);
        me.SetMP(0);
        auto potion = Item(c.id, 2);
        bool endsTurn = false;
        EXPECT_TRUE(Settled(vm::PotionHandler().Use(*potion, *player), endsTurn)) << c.id;
        EXPECT_TRUE(endsTurn) << c.id;
        EXPECT_EQ(me.GetHP() - 1, c.hpGained) << c.id << " " << c.medicinePct;
        EXPECT_EQ(me.GetMP(), c.mpGained) << c.id << " " << c.medicinePct;
        EXPECT_EQ(potion->Qty(), 1) << "drunk, whatever it did";
    }
    EXPECT_EQ(vm::PotionHandler::Amount(50, 30), 65);
    EXPECT_EQ(vm::PotionHandler::Amount(50, -30), 35);

    auto empty = Item(HpPotion, 0);
    bool unused = false;
    EXPECT_FALSE(Settled(vm::PotionHandler().Use(*empty, *player), unused)) << "refused";
}

TEST_F(Consumables, InBattleAUsedItemEndsTheTurnAndARefusedOneLeavesItOpen) {
    auto& gui = engine::ui::CreateElement("GUI", nullptr);
    gui.gameObject().AddComponent<engine::ui::Canvas>();
    engine::ui::Theme theme;
    auto& window = UseItemController::Build(gui, theme, nullptr);
    // With a turn loop set, Use really acts and ValidToShow depends on whose turn it is.
    window.dungeonManager = turnLoop;
    vm::InstallItemHandlers(turnLoop);
    auto& slot = engine().CreateObject("Slot").AddComponent<TestSlot>();
    Data(*player).SetHP(1);

    // A used-up potion is refused: the window stays and the turn goes on.
    auto empty = Item(HpPotion, 0);
    slot.item = empty;
    window.ShowItem(slot, empty);
    window.Use();
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(slot.refreshes, 0);
    EXPECT_TRUE(turnLoop->playerTurn());

    auto potion = Item(HpPotion, 2);
    slot.item = potion;
    EXPECT_TRUE(window.ValidToShow());
    window.ShowItem(slot, potion);
    window.Use();
    EXPECT_EQ(potion->Qty(), 1);
    EXPECT_EQ(slot.refreshes, 1);
    EXPECT_FALSE(window.IsOpen());
    // The turn ends with the action that stands for using the bag, and the player's turn is closed
    // at once, before any frame has run.
    EXPECT_EQ(turnLoop->playerEndTurnAction(), vm::DungeonManager::EndTurnAction::Inventroy);
    EXPECT_FALSE(turnLoop->playerTurn());
    EXPECT_FALSE(window.ValidToShow()) << "not while the others move";
    FinishTurn();
    EXPECT_TRUE(window.ValidToShow());
}

// The turn loop as the scroll sees it: whether the player may attack, and the cast, which the
// test settles by hand.
class ScriptedCaster final : public vm::IScrollCaster {
public:
    bool mayAttack = true;
    int casts = 0;
    engine::Promise<void> pending;
    bool MayAttack() const override { return mayAttack; }
    // Each cast starts a fresh promise and keeps a handle to it. The test settles that handle, and
    // the scroll handler waiting on the returned one hears of it.
    engine::Promise<void> Cast(const std::shared_ptr<vm::SkillData>&) override {
        ++casts;
        pending = engine::Promise<void>();
        return pending;
    }
};

TEST_F(Consumables, AScrollIsUsedUpOnlyWhenItsSkillIsUsed) {
    struct Case {
        const char* what;
        bool mayAttack;
        int qty;
        int outcome; // 1 the skill was used, -1 the cast refused or cancelled, 0 never cast
        int qtyAfter;
    };
    const Case cases[] = {
        {"used", true, 2, 1, 1},
        {"target cancelled, out of range or busy", true, 2, -1, 2},
        {"a status forbids attacks", false, 2, 0, 2},
        {"nothing left", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto caster = std::make_shared<ScriptedCaster>();
        caster->mayAttack = c.mayAttack;
        auto scroll = Item(Scroll, c.qty);
        // endsTurn starts as true so that the last check means something: it passes for a used
        // scroll only if the handler really delivered false.
        bool resolved = false, rejected = false, endsTurn = true;
        {
            // The handler ends with this block while the cast may still be waiting. What it hung
            // on the promise must therefore manage without the handler itself, and still take one
            // from the stack when the cast resolves.
            vm::ScrollHandler handler(caster);
            handler.Use(*scroll, *player)
                .Then([&](bool v) { resolved = true, endsTurn = v; },
                      [&](const std::exception_ptr&) { rejected = true; });
        } // the handler is gone before the target is chosen
        // A forbidden attack or an empty stack is refused before the caster is asked, so those two
        // cases expect no cast, and their rejection comes from the handler alone.
        EXPECT_EQ(caster->casts, c.outcome != 0 ? 1 : 0) << c.what;
        if (c.outcome == 1) {
            caster->pending.Resolve();
        } else if (c.outcome == -1) {
            caster->pending.Reject(std::runtime_error("refused"));
        }
        EXPECT_EQ(scroll->Qty(), c.qtyAfter) << c.what;
        EXPECT_EQ(resolved, c.outcome == 1) << c.what;
        EXPECT_EQ(rejected, c.outcome != 1) << c.what;
        EXPECT_FALSE(resolved && endsTurn) << "the skill decides whether the turn ends";
    }
}

TEST_F(Consumables, TheTurnLoopsCasterKeepsTheScrollWhenItsTargetIsRefused) {
    // The enemy stands right beside the player at (2, 2), within the reach of 1. The tile (4, 4)
    // used below is beyond it.
    PutEnemy(3, 2, 10100);
    clock().Step();
    vm::InstallItemHandlers(turnLoop);
    struct Case {
        const char* what;
        int id;
        std::function<void()> before;
        // Chooses the target while the grid is up; none for a skill used at once or refused.
        std::function<void()> choose;
        bool used;
    };
    const std::function<void()> nothing = [] {
    };
    const Case cases[] = {
        {"busy", StrikeScroll, [&] { turnLoop->Lock(); }, nullptr, false},
        {"not the player's turn", SelfScroll, [&] { turnLoop->SetPlayerTurn(false); }, nullptr,
         false},
        {"out of range", StrikeScroll, nothing, [&] { turnLoop->SelectTile(Node(4, 4)); }, false},
        {"cancelled", StrikeScroll, nothing, [&] { turnLoop->ClearSkillSelection(true); }, false},
        {"the own tile", StrikeScroll, nothing, [&] { turnLoop->SelectTile(Node(2, 2)); }, false},
        {"the rat", StrikeScroll, nothing, [&] { turnLoop->SelectTile(Node(3, 2)); }, true},
        {"on oneself", SelfScroll, nothing, nullptr, true},
    };
    for (const Case& c : cases) {
        auto scroll = Item(c.id, 2);
        c.before();
        bool resolved = false, rejected = false;
        auto use = scroll->UseTo(*player);
        ASSERT_TRUE(use.has_value()) << c.what;
        use->Then([&](bool) { resolved = true; },
                  [&](const std::exception_ptr&) { rejected = true; });
        // Empty for the cases that are settled without a target: the two refused at once and the
        // skill on oneself. For the others the grid must be up first, since picking a tile means
        // nothing without it.
        if (c.choose) {
            EXPECT_TRUE(turnLoop->IsGridShown()) << c.what;
            c.choose();
        }
        EXPECT_EQ(scroll->Qty(), c.used ? 1 : 2) << c.what;
        EXPECT_EQ(resolved, c.used) << c.what;
        EXPECT_EQ(rejected, !c.used) << c.what;
        EXPECT_FALSE(turnLoop->IsGridShown()) << c.what;
        // Undoes what a case's before step did, the lock or the lost turn, so that each case
        // starts from an open player turn. The ASSERT below stops the test if that fails, as the
        // later cases would then be refused for the wrong reason.
        turnLoop->Unlock();
        turnLoop->SetPlayerTurn(true);
        FinishTurn();
        ASSERT_TRUE(turnLoop->ReadyForInput()) << c.what;
        // The skill's own end, after the player has the turn back.
        for (int frame = 0; frame < 120; ++frame) {
            clock().Step();
        }
    }
}

// The pick window, settled by hand.
class ScriptedPickWindow final : public engine::Component, public vm::ISkillPickWindow {
public:
    int opened = 0;
    engine::Promise<void> pending;
    engine::Promise<void> ShowWithItem(std::shared_ptr<ItemData> item,
                                       engine::GameObject&) override {
        ++opened;
        // Kept so that the test can see which item the handler passed on.
        shown = std::move(item);
        pending = engine::Promise<void>();
        return pending;
    }
    std::shared_ptr<ItemData> shown;
};

TEST_F(Consumables, ASpellBookOpensThePickWindowAndEndsTheTurnOnlyWhenASkillIsLearnt) {
    auto book = Item(Book, 1);
    bool value = false;
    // A missing window has to end in a refusal and not in a promise that waits forever on nothing.
    EXPECT_FALSE(Settled(vm::SpellBookHandler().Use(*book, *player), value))
        << "no pick window in the scene";

    auto& gui = engine().CreateObject("GUI");
    auto& holder = engine().CreateObject("Window (Pick Skill)");
    holder.transform().SetParent(&gui.transform());
    auto& pick = holder.AddComponent<ScriptedPickWindow>();
    for (bool learnt : {true, false}) {
        bool resolved = false, rejected = false;
        // The handler is a temporary and is gone before the window is settled. resolved takes the
        // delivered value, so learning a skill must yield true, which ends the turn.
        vm::SpellBookHandler()
            .Use(*book, *player)
            .Then([&](bool v) { resolved = v; },
                  [&](const std::exception_ptr&) { rejected = true; });
        ASSERT_NE(pick.shown, nullptr);
        // The records are compared and not the items, because the handler may wrap the same record
        // in a new ItemData. Sharing the record is what makes a change to the book reach the saved
        // one.
        EXPECT_EQ(pick.shown->dynamicData, book->dynamicData) << "the same saved book";
        learnt ? pick.pending.Resolve() : pick.pending.Reject(std::runtime_error("cancelled"));
        EXPECT_EQ(resolved, learnt);
        EXPECT_EQ(rejected, !learnt);
    }
    book->SetQty(0);
    EXPECT_FALSE(Settled(vm::SpellBookHandler().Use(*book, *player), value));
    // One opening for each round of the loop and none for the empty stack. It also shows that the
    // handler leaves the stack alone: the single book was still accepted in the second round,
    // after a skill had been learnt in the first.
    EXPECT_EQ(pick.opened, 2) << "a used-up book is refused at once";
}

TEST_F(Consumables, TheInstalledFactoryHasNoScrollOrMapHandlerWithoutATurnLoop) {
    // Potions and books do their work without a turn loop, but a scroll needs one to cast through,
    // so the factory gives no handler for it.
    vm::InstallItemHandlers(nullptr);
    EXPECT_NE(Item(HpPotion)->GetItemHandler(), nullptr);
    EXPECT_NE(Item(Book)->GetItemHandler(), nullptr);
    EXPECT_EQ(Item(Scroll)->GetItemHandler(), nullptr);
    ItemData::SetHandlerFactory(nullptr);
}

} // namespace
