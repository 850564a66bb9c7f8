/*
 * Exercises the account's money and goods: paying for shop rows, buying inventory and bank pages,
 * delivering bought items and saving the result. Each test loads an account through the fixture,
 * acts on the manager, and then compares the live account with what was stored. The store's
 * transactions list holds the set of keys written together by each save, which shows that a
 * payment and its goods are saved in one step and that a refusal saves nothing. The suite runs
 * once with the memory store and once with SQLite, so both must behave alike.
 */
#include "data/GameManagerFixture.h"
#include "data/PlayerData.h"

using nlohmann::json;
using testing_support::GameManagerFixture;
using testing_support::StoreKind;
using vm::GameManager;
using vm::ItemData;
using Pay = vm::GameManager::PaymentType;

namespace {

using GameManagerEconomy = GameManagerFixture;
INSTANTIATE_TEST_SUITE_P(Stores, GameManagerEconomy,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         testing_support::StoreName);

// What a purchase writes when it leaves the player record alone. Sets are used because the order
// of keys within one save doesn't matter.
const std::set<std::string> SaveKeys = {GameManager::GameSettinsKey, GameManager::GameDataKey,
                                        GameManager::DungeonDataKey};
// The player record joins the same save when a bought item was put into it, so that neither the
// payment nor the item can be stored without the other.
const std::set<std::string> SaveKeysWithPlayer = {
    GameManager::GameSettinsKey, GameManager::GameDataKey, GameManager::DungeonDataKey,
    GameManager::PlayerDataKey};

// A carried inventory of a player object, as the scenes will have it.
struct SceneInventory : vm::ICarriedInventory {
    // Kept apart from the flag below so that a test can let the room check pass and still have the
    // delivery fail.
    bool room = true;
    bool takes = true;
    std::vector<std::shared_ptr<ItemData>> picked;
    bool HasRoomFor(const ItemData&) const override { return room; }
    bool PickItem(const std::shared_ptr<ItemData>& item) override {
        // A refused item is not recorded, so the list holds only what was really delivered.
        if (takes) {
            picked.push_back(item);
        }
        return takes;
    }
};

} // namespace

TEST_P(GameManagerEconomy, APurchasePaysTheCurrentPriceOrChangesNothing) {
    struct Case {
        int row;
        Pay type;
        float gold;
        float gem;
        bool bought;
        float goldAfter;
        float gemAfter;
    };
    // Row 70201 first costs 300 gold and row 70001 first costs 60 gems. The balances have
    // fractions on purpose: 299.9 must not count as 300, and 60.5 must leave 0.5.
    const Case cases[] = {
        // Too little of the currency asked, whatever the other balance.
        {70201, Pay::GOLD, 299.9f, 10000, false, 299.9f, 10000},
        {70001, Pay::GEM, 100000, 59.5f, false, 100000, 59.5f},
        // Exactly the price, and more.
        {70201, Pay::GOLD, 300, 0, true, 0, 0},
        {70001, Pay::GEM, 0, 60.5f, true, 0, 0.5f},
        // A row not sold for that currency (no price) is not given away.
        {70001, Pay::GOLD, 100000, 100000, false, 100000, 100000},
        {70201, Pay::GEM, 100000, 100000, false, 100000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The saves have to go before the restart; otherwise the next case would load the earlier
        // purchase, with its count and its higher price.
        ForgetSaves();
        Restart();
        StartAndLoad();
        // Set directly, because EarnGem saves at once and would add a transaction to the ones
        // counted below.
        gm->gameData.gold = c.gold;
        gm->gameData.gem = c.gem;
        EXPECT_EQ(gm->Purchase(Row(c.row), c.type), c.bought);
        EXPECT_FLOAT_EQ(gm->gameData.gold, c.goldAfter);
        EXPECT_FLOAT_EQ(gm->gameData.gem, c.gemAfter);
        EXPECT_EQ(gm->NumberOfPurchasedForItem(Row(c.row)), c.bought ? 1 : 0);
        if (c.bought) {
            ASSERT_EQ(store->transactions.size(), 1u);
            EXPECT_EQ(store->transactions[0], SaveKeys);
            json account = Stored(GameManager::GameDataKey);
            EXPECT_FLOAT_EQ(account["gold"].get<float>(), c.goldAfter);
            EXPECT_FLOAT_EQ(account["gem"].get<float>(), c.gemAfter);
            EXPECT_EQ(account["shopRecord"][std::to_string(c.row)], 1);
        } else {
            EXPECT_TRUE(store->transactions.empty()) << "a refused purchase saves nothing";
        }
    }
}

TEST_P(GameManagerEconomy, MasteriesCountPurchasesAndRaiseThePrice) {
    StartAndLoad();
    gm->EarnGold(1000);
    ASSERT_TRUE(gm->Purchase(Row(70201), Pay::GOLD));
    // Each earlier purchase adds a quarter of the base price: 300, then 375, then 450. From 1000
    // gold that leaves 700 and then 325, which is too little for the third.
    EXPECT_EQ(gm->gold(), 700);
    ASSERT_TRUE(gm->Purchase(Row(70201), Pay::GOLD));
    EXPECT_EQ(gm->gold(), 325) << "the second costs 300 x 1.25";
    EXPECT_FALSE(gm->Purchase(Row(70201), Pay::GOLD)) << "the third costs 450";
    EXPECT_EQ(gm->NumberOfPurchasedForItem(Row(70201)), 2);
    EXPECT_EQ(gm->PurchasedItem(), std::vector<int>{70201});

    // The player's stats read the purchases through the manager.
    vm::PlayerData player(*gm->dataManager, *gm, gm->persistencePlayerData);
    // Base strength is 10 and each of the two purchases adds 2, which gives 14.
    EXPECT_EQ(player.GetStr(), 10 + 2 * 2);
}

TEST_P(GameManagerEconomy, PagesFollowThePurchasesAndNeverPassFive) {
    StartAndLoad();
    gm->EarnGem(10000);
    store->transactions.clear();
    ASSERT_TRUE(gm->Purchase(Row(70001), Pay::GEM));
    ASSERT_TRUE(gm->Purchase(Row(70001), Pay::GEM));
    // The account starts with one page and each purchase adds one, so two purchases make three
    // pages of 21 slots, 63 in all. Bank pages are counted separately and stay at one.
    EXPECT_EQ(gm->inventoryPage(), 3);
    EXPECT_EQ(gm->inventorySlot(), 63);
    EXPECT_EQ(gm->bankPage(), 1);
    // The account already held 0.0216 gems before the 10000 were earned. The first page costs 60
    // and the second half as much again, 90.
    EXPECT_FLOAT_EQ(gm->gameData.gem, 10000.0216f - 60 - 90);
    ASSERT_TRUE(gm->Purchase(Row(70001), Pay::GEM));
    ASSERT_TRUE(gm->Purchase(Row(70001), Pay::GEM));
    EXPECT_EQ(gm->inventoryPage(), 5);
    EXPECT_EQ(gm->inventorySlot(), vm::Global::MaxInventroySlot);
    const float gems = gm->gameData.gem;
    const auto saves = store->transactions.size();
    EXPECT_FALSE(gm->Purchase(Row(70001), Pay::GEM)) << "a sixth page would deliver nothing";
    EXPECT_FLOAT_EQ(gm->gameData.gem, gems);
    EXPECT_EQ(store->transactions.size(), saves);
    EXPECT_EQ(gm->NumberOfPurchasedForItem(Row(70001)), 4);

    // Rows that promise more pages than there are give five.
    json db = testing_support::GameDatabaseJson();
    // Each purchase now promises three pages: the first takes the bank from 1 to 4, and the second
    // would reach 7 but is held at 5. The third is refused because it could add nothing.
    db["Shop"][1]["Value"] = 3;
    db["Shop"][1]["Cap"] = 0;
    // The saves are kept this time, so the new manager loads the same account, with its remaining
    // gems and its five inventory pages, under the changed shop.
    Restart(db);
    StartAndLoad();
    ASSERT_TRUE(gm->Purchase(Row(70002), Pay::GEM));
    EXPECT_EQ(gm->bankPage(), 4);
    ASSERT_TRUE(gm->Purchase(Row(70002), Pay::GEM));
    EXPECT_EQ(gm->bankPage(), 5);
    EXPECT_EQ(gm->bankSlot(), vm::Global::MaxBankSlot);
    EXPECT_FALSE(gm->Purchase(Row(70002), Pay::GEM));
    EXPECT_EQ(gm->inventoryPage(), 5) << "from the first account";
}

TEST_P(GameManagerEconomy, BoughtItemsGoIntoTheCarriedInventoryAndAreSavedWithThePayment) {
    StartAndLoad();
    gm->EarnGold(1000);
    store->transactions.clear();
    // A reference and not a copy, so the checks below see what the purchases did to the live
    // record.
    const vm::CharacterDynamicData& player = *gm->persistencePlayerData;

    ASSERT_TRUE(gm->Purchase(Row(70101), Pay::GOLD));
    EXPECT_EQ(player.Item1->Qty, 6) << "the potion stacks onto the quick-use slot";
    ASSERT_TRUE(gm->Purchase(Row(70102), Pay::GOLD));
    ASSERT_NE(player.Inventroy[1], nullptr) << "the armour takes the first free slot";
    EXPECT_EQ(player.Inventroy[1]->ItemConfigId, 51001);
    EXPECT_EQ(player.Inventroy[1]->Qty, 1);
    EXPECT_EQ(player.Inventroy[1]->Grade, vm::ItemGradeConfig::ItemGrade::White);
    EXPECT_FALSE(player.Inventroy[1]->ItemId.empty());
    EXPECT_EQ(gm->gold(), 880);
    EXPECT_TRUE(gm->PurchasedItem().empty()) << "rows that deliver an item are not counted";

    ASSERT_EQ(store->transactions.size(), 2u);
    EXPECT_EQ(store->transactions[0], SaveKeysWithPlayer);
    EXPECT_EQ(store->transactions[1], SaveKeysWithPlayer);
    EXPECT_EQ(Stored(GameManager::PlayerDataKey)["Inventroy"][1]["ItemConfigId"], 51001);
    EXPECT_EQ(Stored(GameManager::PlayerDataKey)["Item1"]["Qty"], 6);
    // The fraction the account started with is still in the stored balance, while gold() reports
    // whole coins only. The potion cost 20 and the armour 100.
    EXPECT_FLOAT_EQ(Stored(GameManager::GameDataKey)["gold"].get<float>(), 880.0137f);
}

TEST_P(GameManagerEconomy, AFullInventoryRefusesABoughtItemBeforeAnythingIsPaid) {
    StartAndLoad();
    gm->EarnGold(1000);
    store->transactions.clear();
    std::vector<std::string> hints;
    gm->onHint.Add([&](const std::string& text) { hints.push_back(text); });
    vm::CharacterDynamicData& player = *gm->persistencePlayerData;
    // Fills the only page this account owns. Later pages exist in the record but can't be used
    // until they are bought.
    for (int i = 0; i < vm::Global::InventroyPageSlot; ++i) {
        player.Inventroy[static_cast<std::size_t>(i)] = NewItem(51001);
    }
    const vm::CharacterDynamicData before = player;

    EXPECT_FALSE(gm->Purchase(Row(70102), Pay::GOLD));
    EXPECT_EQ(hints, std::vector<std::string>{vm::Locale::InventoryIsFull()});
    EXPECT_EQ(gm->gold(), 1000);
    EXPECT_EQ(player, before);
    EXPECT_TRUE(store->transactions.empty());

    // A stack still has room.
    EXPECT_TRUE(gm->Purchase(Row(70101), Pay::GOLD));
    EXPECT_EQ(player.Item1->Qty, 6);
    // Still the one hint from the refusal: stacking onto the potion needs no free slot, so a full
    // page is no obstacle.
    EXPECT_EQ(hints.size(), 1u);

    // So has a slot that an item left (quantity 0), and a page bought later.
    player.Inventroy[7]->Qty = 0;
    EXPECT_TRUE(gm->Purchase(Row(70102), Pay::GOLD));
    EXPECT_EQ(player.Inventroy[7]->Qty, 1);
    // A new ItemId shows that a new item took the place of the used-up one, rather than the old
    // record having its quantity raised.
    EXPECT_NE(player.Inventroy[7]->ItemId, before.Inventroy[7]->ItemId);
    gm->EarnGem(100);
    ASSERT_TRUE(gm->Purchase(Row(70001), Pay::GEM));
    EXPECT_TRUE(gm->Purchase(Row(70102), Pay::GOLD));
    // The first page covers slots 0 to 20, so 21 is the first slot of the page just bought.
    ASSERT_NE(player.Inventroy[21], nullptr);
    EXPECT_EQ(player.Inventroy[21]->ItemConfigId, 51001);
}

TEST_P(GameManagerEconomy, ThePlayerObjectsInventoryTakesBoughtItemsWhenThereIsOne) {
    StartAndLoad();
    gm->EarnGold(1000);
    std::vector<std::string> hints;
    gm->onHint.Add([&](const std::string& text) { hints.push_back(text); });
    SceneInventory scene;
    // The manager is given a function and not a pointer, so the test can later report that there
    // is no player object and have delivery go back to the record.
    gm->SetCarriedInventoryLookup([&]() -> vm::ICarriedInventory* { return &scene; });
    const vm::CharacterDynamicData before = *gm->persistencePlayerData;

    ASSERT_TRUE(gm->Purchase(Row(70102), Pay::GOLD));
    ASSERT_EQ(scene.picked.size(), 1u);
    EXPECT_EQ(scene.picked[0]->configData->ID, 51001);
    EXPECT_EQ(scene.picked[0]->Qty(), 1);
    EXPECT_EQ(*gm->persistencePlayerData, before) << "the object's inventory keeps the record";
    EXPECT_EQ(gm->gold(), 900);

    // With no room reported, the purchase must stop before payment, so the gold stays at 900.
    scene.room = false;
    EXPECT_FALSE(gm->Purchase(Row(70102), Pay::GOLD));
    EXPECT_EQ(gm->gold(), 900);
    EXPECT_EQ(hints.size(), 1u);

    // Room that is gone by the time the item arrives: the payment goes back, to the last bit.
    scene.room = true;
    scene.takes = false;
    // A balance with no exact binary form. Taking 100 away and adding it again may round
    // differently, so the exact comparison below calls for the old balance itself to be put back.
    gm->gameData.gold = 123.456f;
    store->transactions.clear();
    EXPECT_FALSE(gm->Purchase(Row(70102), Pay::GOLD));
    EXPECT_EQ(gm->gameData.gold, 123.456f);
    EXPECT_EQ(hints.size(), 2u);
    EXPECT_TRUE(store->transactions.empty());

    // Without an object the record is used again.
    gm->SetCarriedInventoryLookup([]() -> vm::ICarriedInventory* { return nullptr; });
    EXPECT_TRUE(gm->Purchase(Row(70102), Pay::GOLD));
    EXPECT_EQ(gm->persistencePlayerData->Inventroy[1]->ItemConfigId, 51001);
}

TEST_P(GameManagerEconomy, GemsSaveAtOnceAndGoldWithTheNextSave) {
    StartAndLoad();
    gm->EarnGem(25.5f);
    EXPECT_EQ(gm->gem(), 25.0f);
    ASSERT_EQ(store->transactions.size(), 1u);
    EXPECT_EQ(store->transactions[0], SaveKeys);
    EXPECT_FLOAT_EQ(Stored(GameManager::GameDataKey)["gem"].get<float>(), 25.5216f);

    // Earning gold changes the balance but saves nothing, so the transaction count stays at the
    // one made by the gems.
    gm->EarnGold(99.99f);
    EXPECT_EQ(gm->gold(), 100) << "0.0137 + 99.99, rounded down";
    EXPECT_EQ(store->transactions.size(), 1u);

    EXPECT_FALSE(gm->SpendGold(101));
    EXPECT_EQ(store->transactions.size(), 1u);
    // Spending does save, and that save also stores the gold earned before it. The refused attempt
    // to spend 101 left the count unchanged.
    EXPECT_TRUE(gm->SpendGold(100));
    EXPECT_EQ(gm->gold(), 0);
    EXPECT_EQ(store->transactions.size(), 2u);
    // Taking 100 from a float just above 100 leaves a tiny remainder with a rounding error that is
    // large beside it, so a fixed tolerance is used instead of a relative one.
    EXPECT_NEAR(Stored(GameManager::GameDataKey)["gold"].get<float>(), 0.0037f, 1e-4);
}

TEST_P(GameManagerEconomy, TheBankKeepsItsPagesAtRunTimeAndInTheAccount) {
    StartAndLoad();
    const vm::DataManager& db = *gm->dataManager;
    auto potion = ItemData::BuildFromDynamic(db, NewItem(52000, 4));
    auto more = ItemData::BuildFromDynamic(db, NewItem(52000, 2));
    auto armour = ItemData::BuildFromDynamic(db, NewItem(51001));
    std::vector<std::shared_ptr<ItemData>> first(35);
    first[0] = potion;
    first[10] = armour;
    gm->SetBank(0, first);
    std::vector<std::shared_ptr<ItemData>> second(35);
    second[34] = more;
    // Accepted although the account owns a single bank page: writing a page doesn't depend on
    // having bought it. Ownership matters when the bank is built after loading.
    gm->SetBank(1, second);
    EXPECT_EQ(gm->GetBank()[0], potion);
    // Pages lie one after another with 35 slots each, so slot 34 of page 1 is at 35 + 34 = 69.
    EXPECT_EQ(gm->GetBank()[69], more);
    EXPECT_EQ(gm->gameData.bank[10], armour->dynamicData) << "the saved part, not a copy";
    EXPECT_EQ(gm->CountItemInBank(52000), 6);
    EXPECT_EQ(gm->CountItemInBank(51001), 1);
    EXPECT_EQ(gm->CountItemInBank(50100), 0);

    first[10] = nullptr;
    gm->SetBank(0, first);
    EXPECT_EQ(gm->GetBank()[10], nullptr);
    // Emptying a slot must clear the saved part too, or the item would come back at the next load.
    EXPECT_EQ(gm->gameData.bank[10], nullptr);

    EXPECT_THROW(gm->SetBank(5, second), std::out_of_range);
    EXPECT_THROW(gm->SetBank(-1, second), std::out_of_range);
    // Page 4 is the last valid one, so here it is the length that is refused: 36 entries don't fit
    // into a page of 35.
    EXPECT_THROW(gm->SetBank(4, std::vector<std::shared_ptr<ItemData>>(36)), std::out_of_range);
    EXPECT_EQ(gm->GetBank()[140], nullptr);

    // Closing the bank window saves the player and the account together.
    store->transactions.clear();
    gm->SaveItem();
    ASSERT_EQ(store->transactions.size(), 1u);
    EXPECT_EQ(store->transactions[0],
              (std::set<std::string>{GameManager::PlayerDataKey, GameManager::GameDataKey}));

    // Loaded again, only the pages the player owns are built; the rest stays saved.
    Restart();
    StartAndLoad();
    EXPECT_EQ(gm->GetBank()[0]->Qty(), 4);
    EXPECT_EQ(gm->GetBank()[69], nullptr);
    ASSERT_NE(gm->gameData.bank[69], nullptr);
    // Counts only what was built. The 2 potions on the second page are still in the saved bank but
    // are left out until that page is owned.
    EXPECT_EQ(gm->CountItemInBank(52000), 4);
    // Recording one purchase of the bank row gives the account its second page. BuildBank then has
    // to be called again, and the count becomes 4 + 2 = 6.
    gm->gameData.shopRecord.Set(70002, 1);
    gm->BuildBank();
    EXPECT_EQ(gm->CountItemInBank(52000), 6);
}

TEST_P(GameManagerEconomy, ABoughtSpellBookIsPreparedWithTheAccountsSkillsToPick) {
    json db = testing_support::GameDatabaseJson();
    db["Items"].push_back(testing_support::SpellBookItemJson());
    db["Shop"].push_back(
        {{"ID", 70103}, {"Active", true}, {"Type", 1}, {"BaseGold", 50}, {"ItemId", 53301}});
    Restart(db);
    StartAndLoad();
    gm->EarnGold(1000);
    SceneInventory scene;
    gm->SetCarriedInventoryLookup([&]() -> vm::ICarriedInventory* { return &scene; });
    struct Case {
        int row;
        int skillsToPick;
        std::optional<std::size_t> prepared;
        std::size_t advert;
    };
    // In both book cases the offered and the advert skills add up to four: 2 + 2 and 3 + 1.
    // Raising the account's number to pick therefore moves one skill from the advert list to the
    // offered list.
    const Case cases[] = {
        {70103, 2, 2, 2},
        {70103, 3, 3, 1},
        // An item that is no book is delivered as it was, without skill lists.
        {70102, 3, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        gm->gameData.numberOfSkillToPick = c.skillsToPick;
        // Leaves only this case's delivery in the list, so the first entry is the item just
        // bought.
        scene.picked.clear();
        ASSERT_TRUE(gm->Purchase(Row(c.row), Pay::GOLD));
        ASSERT_EQ(scene.picked.size(), 1u);
        const ItemData& bought = *scene.picked[0];
        const vm::ItemDynamicData& record = *bought.dynamicData;
        EXPECT_EQ(record.ItemConfigId, Row(c.row).ItemId);
        EXPECT_EQ(record.Qty, 1);
        EXPECT_EQ(record.Grade, vm::ItemGradeConfig::ItemGrade::White);
        if (!c.prepared) {
            EXPECT_FALSE(record.PreparedSkillList.has_value());
            EXPECT_TRUE(bought.skillList.empty());
            continue;
        }
        // Both lists are optional and are read right after this, so the test has to stop here if
        // either is absent.
        ASSERT_TRUE(record.PreparedSkillList && record.AdSkillList);
        EXPECT_EQ(record.PreparedSkillList->size(), *c.prepared);
        EXPECT_EQ(record.AdSkillList->size(), c.advert);
        // The run-time list matches the prepared skills alone; the advert skills stay in the
        // record and are not counted here.
        EXPECT_EQ(bought.skillList.size(), *c.prepared) << "the pick window offers these";
    }
}
