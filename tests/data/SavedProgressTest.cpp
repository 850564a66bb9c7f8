// What the player has saved survives a hostile or broken store: a bad value costs that value
// and not the account, an item the database lacks stops the start without touching the store,
// and a save that fails is told and tried again at the next save point.

#include "data/DatabaseError.h"
#include "data/GameManagerFixture.h"

#include <functional>
#include <map>

using nlohmann::json;
using testing_support::GameManagerFixture;
using testing_support::StoreKind;
using vm::GameManager;

namespace {

using SavedProgress = GameManagerFixture;
// Runs each test of this suite twice, once over the memory store and once over SQLite, so what a
// test expects of the store has to hold for both.
INSTANTIATE_TEST_SUITE_P(Stores, SavedProgress,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         testing_support::StoreName);

const char* const AllKeys[] = {GameManager::GameSettinsKey, GameManager::GameDataKey,
                               GameManager::PlayerDataKey, GameManager::DungeonDataKey};

} // namespace

// An account worth keeping (gems, a sword in the bank, a purchase, a checkpoint) with one value
// spoilt: that value takes its new record's default and the rest loads; the original stays aside.
TEST_P(SavedProgress, ABadValueCostsThatValueAndTheRestLoads) {
    // The record under key is saved sound, changed by spoil as parsed JSON and written back; check
    // then looks at the manager that loaded the result.
    struct Case {
        const char* what;
        const char* key;
        std::function<void(json&)> spoil;
        std::function<void(const GameManager&)> check;
    };
    // Each check pairs the spoilt value with a sound one from the same record. Falling back to a
    // wholly new record would satisfy the first expectation but not the second.
    const Case cases[] = {
        {"gold past the float range", GameManager::GameDataKey, [](json& r) { r["gold"] = 1e39; },
         [](const GameManager& g) {
             // 1e39 is a valid JSON number and fits a double, but the largest float is about
             // 3.4e38. The 77 gold earned before the save is lost, and the gold a new record
             // starts with stands in its place.
             EXPECT_FLOAT_EQ(g.gameData.gold, 0.0137f) << "the new record's gold";
             EXPECT_EQ(g.gem(), 500.0f);
         }},
        {"a negative gem balance", GameManager::GameDataKey, [](json& r) { r["gem"] = -40; },
         [](const GameManager& g) {
             EXPECT_FLOAT_EQ(g.gameData.gem, 0.0216f);
             EXPECT_EQ(g.gold(), 77);
         }},
        {"one item's stat past int", GameManager::GameDataKey,
         [](json& r) { r["bank"][3]["CoreStats"]["ExtraPhyAtk"] = 1e39; },
         [](const GameManager& g) {
             // An ASSERT inside a lambda leaves only that lambda: it guards the dereferences below
             // it, while the loop goes on to the steps after check.
             ASSERT_NE(g.gameData.bank[3], nullptr) << "the item stays";
             EXPECT_EQ(g.gameData.bank[3]->CoreStats.ExtraPhyAtk, 0);
             EXPECT_EQ(g.gameData.bank[3]->ItemConfigId, 50100);
             EXPECT_EQ(g.gem(), 500.0f);
         }},
        {"a bank of 2,100 slots", GameManager::GameDataKey,
         [](json& r) {
             // The sword from slot 3 is copied to slot 174 first, so that the check has a filled
             // slot far into the bank to look for. The loop then appends more copies until the
             // array holds 2,100 entries.
             r["bank"][174] = r["bank"][3];
             while (r["bank"].size() < 2100) {
                 r["bank"].push_back(r["bank"][3]);
             }
         },
         [](const GameManager& g) {
             ASSERT_NE(g.gameData.bank[3], nullptr);
             EXPECT_NE(g.gameData.bank[174], nullptr) << "the slots the bank has are loaded";
             EXPECT_EQ(g.gem(), 500.0f);
         }},
        {"a checkpoint below 0", GameManager::GameDataKey,
         [](json& r) { r["_maxDungeonLevel"] = -2147483648LL; },
         [](const GameManager& g) {
             // The spoilt value is the lowest 32-bit int, so it has the right type and size and is
             // refused for its range alone. The level reads 1 and not the 20 that was saved.
             EXPECT_EQ(g.maxDungeonLevel(), 1);
             EXPECT_EQ(g.NumberOfPurchased(70004), 1);
         }},
        {"a purchase count below 0", GameManager::GameDataKey,
         [](json& r) { r["shopRecord"]["70004"] = -3; },
         [](const GameManager& g) {
             // The saved count was 1, so 0 shows that the entry was dropped, neither kept at -3
             // nor restored from the earlier save.
             EXPECT_EQ(g.NumberOfPurchased(70004), 0);
             EXPECT_EQ(g.maxDungeonLevel(), 20);
         }},
        {"a volume far out of the mixer's range", GameManager::GameSettinsKey,
         [](json& r) { r["effectVolume"] = 1e30; },
         [](const GameManager& g) {
             EXPECT_FLOAT_EQ(g.effectVolume(), -25.0f);
             EXPECT_FALSE(g.miniMapOn()) << "the other settings stay";
         }},
        {"a skill's cool-down below 0", GameManager::PlayerDataKey,
         [](json& r) { r["Skills"][0]["Cooldown"] = -2147483648LL; },
         [](const GameManager& g) {
             ASSERT_FALSE(g.persistencePlayerData->Skills.empty());
             EXPECT_EQ(g.persistencePlayerData->Skills[0]->Cooldown, 0);
             EXPECT_EQ(g.persistencePlayerData->Skills[0]->SkillId, 20001) << "the skill stays";
         }},
        {"a carried item's quantity of the wrong type", GameManager::PlayerDataKey,
         [](json& r) { r["Inventroy"][0]["Qty"] = "many"; },
         [](const GameManager& g) {
             ASSERT_NE(g.persistencePlayerData->Inventroy[0], nullptr);
             // The text "many" cannot be read as a number, and the item stays in its slot with a
             // quantity of 1.
             EXPECT_EQ(g.persistencePlayerData->Inventroy[0]->Qty, 1);
             EXPECT_EQ(g.persistencePlayerData->Job, GameManager::Job::MAGE) << "the same player";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty store; otherwise the gems and gold of the case before
        // would add to the exact amounts the checks expect, such as 500 and 77.
        ForgetSaves();
        Restart();
        StartAndLoad();
        gm->EarnGem(500);
        gm->EarnGold(77);
        gm->SetMiniMapOn(false);
        gm->gameData.bank[3] = NewItem(50100);
        // A stat other than 0 is needed here, as the check expects 0 once the value is spoilt and
        // could not tell a lost stat from one that was never set.
        gm->gameData.bank[3]->CoreStats.ExtraPhyAtk = 9;
        gm->gameData.SetMaxDungeonLevel(20);
        gm->gameData.shopRecord.Set(70004, 1);
        gm->persistencePlayerData->Job = GameManager::Job::MAGE;
        gm->persistencePlayerData->Skills.push_back(
            std::make_shared<vm::SkillDynamicData>(vm::SkillDynamicData{20001, 0, 0, 0, 3, 0}));
        // Both saves come before Stored, because the cases between them spoil the settings, the
        // account and the player's record.
        gm->SaveItem();
        gm->Save();
        json record = Stored(c.key);
        c.spoil(record);
        const std::string text = record.dump();
        // Written straight to the store, past the manager, which would otherwise save its own
        // sound values. The text is kept to compare with the copy set aside.
        store->SaveAll({{c.key, text}});
        // Cleared so that the warning looked for below can only come from loading the spoilt
        // record, not from the set-up.
        log.Clear();

        Restart();
        StartAndLoad();
        c.check(*gm);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "loaded without")) << log.Dump();
        EXPECT_EQ(store->Load(std::string(c.key) + ".unreadable.1"), text)
            << "the whole original is kept";
        // The same text again keeps one copy, not one a start.
        Restart();
        StartAndLoad();
        EXPECT_FALSE(store->HasKey(std::string(c.key) + ".unreadable.2"));
        // Six cases spoil the account under the same key, and each expects its own text as copy
        // number 1, so the copy must be gone before the next case.
        engine::Services::SaveStore().Delete(std::string(c.key) + ".unreadable.1");
    }
}

// An item the database lacks stops the start, as the rules have it, but the failure names the
// record, the slot and the id, and the store is left exactly as it was.
TEST_P(SavedProgress, AnItemTheDatabaseLacksStopsTheLoadNamingItAndTouchesNothing) {
    StartAndLoad();
    gm->EarnGem(500);
    // Index 20 counts from zero, while the message counts slots from one: 20 + 1 gives the "bank
    // slot 21" looked for below.
    gm->gameData.bank[20] = NewItem(50100);
    gm->SaveItem();
    json account = Stored(GameManager::GameDataKey);
    account["bank"][20]["ItemConfigId"] = 99999999;
    store->SaveAll({{GameManager::GameDataKey, account.dump()}});
    // Taken after the unknown id is written, so the altered account is itself part of what must
    // stay unchanged.
    std::map<std::string, std::optional<std::string>> before;
    for (const char* key : AllKeys) {
        before[key] = store->Load(key);
    }

    Restart();
    // Forgets the writes of the set-up, so that the list shows only what Config and LoadGame save.
    store->transactions.clear();
    gm->Config();
    try {
        // Only this call is inside the try: an error from Config, or one of another type, escapes
        // and fails the test instead of passing for the expected one.
        gm->LoadGame();
        ADD_FAILURE() << "a bank item the database lacks was loaded";
    } catch (const vm::MissingRecordError& e) {
        const std::string message = e.what();
        for (const char* part : {"GameData_v1.3", "bank slot 21", "page 1", "item 99999999"}) {
            EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
        }
    }
    // Stricter than comparing texts: a save that wrote the same bytes again would leave every key
    // equal, yet still show here.
    EXPECT_TRUE(store->transactions.empty()) << "nothing was saved";
    for (const char* key : AllKeys) {
        EXPECT_EQ(store->Load(key), before[key]) << key;
    }
    // This key is not in AllKeys, so the loop above would not notice a copy set aside.
    EXPECT_FALSE(store->HasKey(std::string(GameManager::GameDataKey) + ".unreadable.1"));
}

// Every save point that fails keeps play going on what is in memory, tells the player once, and
// leaves the store as it was; the next save point that works stores it all.
TEST_P(SavedProgress, AFailedSaveIsToldPlayGoesOnAndTheNextSaveStoresIt) {
    struct Case {
        const char* what;
        std::function<void(GameManager&)> play;
        // Called twice, first on the manager whose save failed and then on one loaded from the
        // store, so it may only expect what holds in memory and after a restart.
        std::function<void(const GameManager&)> check;
    };
    const Case cases[] = {
        {"a settings change", [](GameManager& g) { g.SetMiniMapOn(false); },
         [](const GameManager& g) {
             EXPECT_FALSE(g.miniMapOn());
         }},
        {"gems earned", [](GameManager& g) { g.EarnGem(30); },
         [](const GameManager& g) {
             EXPECT_EQ(g.gem(), 30.0f);
         }},
        {"a purchase",
         [](GameManager& g) {
             g.EarnGold(50);
             // The purchase must succeed although its save fails. The item costs 20 gold: 50
             // earned less 20 leaves the 30 checked below.
             EXPECT_TRUE(
                 g.Purchase(*g.dataManager->FindShopItem(70101), GameManager::PaymentType::GOLD));
         },
         [](const GameManager& g) {
             EXPECT_EQ(g.gold(), 30);
         }},
        {"a level prepared",
         [](GameManager& g) {
             g.NewDungeon(GameManager::Job::FIGHTER, 0);
             g.PrepareLevel(0);
         },
         [](const GameManager& g) {
             EXPECT_NE(g.dungeonData, nullptr);
         }},
        {"the player's record",
         [](GameManager& g) {
             // Setting the field saves nothing by itself; SavePlayerData is the save point that
             // meets the failing store.
             g.persistencePlayerData->Exp = 40;
             g.SavePlayerData();
         },
         [](const GameManager& g) {
             EXPECT_EQ(g.persistencePlayerData->Exp, 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetSaves();
        Restart();
        StartAndLoad();
        // Read after the load, so anything the start itself stored counts as the state to be kept.
        std::map<std::string, std::optional<std::string>> before;
        for (const char* key : AllKeys) {
            before[key] = store->Load(key);
        }
        std::vector<std::string> told;
        auto token = gm->onSaveFailed.Add([&](const std::string& m) { told.push_back(m); });
        // Switched on only now, so that the start and the load work and play is the first to meet
        // a failed write.
        store->failWrites = true;
        EXPECT_NO_THROW(c.play(*gm)) << "a failed save never ends the game";
        c.check(*gm);
        ASSERT_FALSE(told.empty()) << "never silently";
        // The store's own reason has to reach the listener, not just the news that a save failed.
        EXPECT_NE(told.front().find("the disk is full"), std::string::npos) << told.front();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be saved")) << log.Dump();
        for (const char* key : AllKeys) {
            EXPECT_EQ(store->Load(key), before[key]) << key << ": the store stays as it was";
        }
        // The next save point tries again and stores what play did.
        store->failWrites = false;
        // Emptied so that the check below speaks only of the two saves that follow.
        told.clear();
        EXPECT_TRUE(gm->Save());
        EXPECT_TRUE(gm->SaveItem());
        EXPECT_TRUE(told.empty());
        // Without a restart the check would read the values still in memory and prove nothing
        // about what was stored.
        Restart();
        StartAndLoad();
        c.check(*gm);
        gm->onSaveFailed.Remove(token);
    }
}
