/*
 * Takes a game manager through the life of a save: a first start on an empty store, changes and
 * saves, a restart that reads the state back, and records that cannot be read. The parameterized
 * tests change state through the manager, look at the transactions or the stored JSON, and often
 * restart to see what survived. Restart replaces both the manager and the recording store, so
 * values meant for a later comparison are copied before it. The last two tests need no manager and
 * check the JSON form of the records and the rounding of the checkpoint.
 */
#include "data/GameManagerFixture.h"
#include "data/JsonFields.h"
#include "engine/Audio.h"
#include "foundation/AudioController.h"
#include "foundation/SaveRecords.h"

#include <cmath>
#include <functional>

using engine::LogLevel;
using engine::SystemLanguage;
using nlohmann::json;
using testing_support::GameManagerFixture;
using testing_support::StoreKind;
using vm::GameManager;
using vm::Locale;

namespace {

using GameManagerLoad = GameManagerFixture;
// Runs the suite once per store kind, so a rule that holds only in memory fails on the database
// file. StoreName supplies the suffix that tells the two runs apart in the test output.
INSTANTIATE_TEST_SUITE_P(Stores, GameManagerLoad,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         testing_support::StoreName);

// Gives the same type that RecordingStore keeps per transaction, so a comparison covers the whole
// set of keys in any order, and an extra key fails it as surely as a missing one.
const std::set<std::string> Keys(std::initializer_list<const char*> keys) {
    return std::set<std::string>(keys.begin(), keys.end());
}

} // namespace

// Config and LoadGame are called one by one here, not through StartAndLoad, because StartAndLoad
// clears the recorded transactions and this test has to see which of the two steps writes.
TEST_P(GameManagerLoad, AFirstStartWithoutASaveGivesTheDefaultsAndSavesANewPlayer) {
    gm->Config();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing settings data!"));
    vm::GameSettings defaults;
    EXPECT_EQ(defaults.language(), Locale::Unset);
    defaults.SetLanguage(Locale::English);
    EXPECT_EQ(gm->gameSettings, defaults) << "only the language is filled in, from the device";
    EXPECT_TRUE(store->transactions.empty()) << "the settings are not saved by a start";
    gm->LoadGame();

    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing save data!"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "<color=yellow>Missing player data!</color>"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "<color=yellow>Missing dungeon data!</color>"));

    // The getters drop the fraction that the raw fields start with: 0.0137 gold reads as 0 and
    // 0.0216 gems as 0.0. Compare against the fields only with a float tolerance.
    EXPECT_EQ(gm->gold(), 0);
    EXPECT_FLOAT_EQ(gm->gameData.gold, 0.0137f);
    EXPECT_EQ(gm->gem(), 0.0f);
    EXPECT_FLOAT_EQ(gm->gameData.gem, 0.0216f);
    EXPECT_EQ(gm->inventoryPage(), 1);
    EXPECT_EQ(gm->inventorySlot(), 21);
    EXPECT_EQ(gm->bankPage(), 1);
    EXPECT_EQ(gm->bankSlot(), 35);
    EXPECT_EQ(gm->maxDungeonLevel(), 1);
    EXPECT_EQ(gm->numberOfSkillToPick(), 2);
    EXPECT_EQ(gm->dungeonData, nullptr);
    EXPECT_EQ(gm->dungeonLevel(), 0);
    EXPECT_EQ(gm->dungeonGold(), 0);
    EXPECT_EQ(gm->visitedMap(), nullptr);
    EXPECT_FALSE(gm->enableMiniMap());
    for (const auto& slot : gm->GetBank()) {
        EXPECT_EQ(slot, nullptr);
    }

    const vm::CharacterDynamicData& player = *gm->persistencePlayerData;
    EXPECT_EQ(player.Job, vm::DataManager::Job::FIGHTER);
    EXPECT_TRUE(player.InitRequired);
    // An ASSERT, since the lines below dereference the pointer; a missing weapon should end the
    // test, not crash it.
    ASSERT_NE(player.Weapon, nullptr);
    EXPECT_EQ(player.Weapon->ItemConfigId, 50100);
    EXPECT_EQ(player.Weapon->Qty, 1);
    EXPECT_EQ(player.Weapon->Grade, vm::ItemGradeConfig::ItemGrade::White);
    EXPECT_EQ(player.Weapon->CoreStats.ExtraPhyAtk, 7) << "the row's core stats";
    EXPECT_EQ(player.Weapon->ExtraStats, vm::ExtraStats{});
    ASSERT_NE(player.Item1, nullptr);
    EXPECT_EQ(player.Item1->ItemConfigId, 52000);
    EXPECT_EQ(player.Item1->Qty, 5);
    EXPECT_NE(player.Item1->ItemId, player.Weapon->ItemId);
    ASSERT_NE(player.Inventroy[0], nullptr);
    // The fixture's database lists 51001 under the first AbilityAdjustment row, and that list
    // fills the inventory from slot 0. Slot 1 stays null because the list has one entry.
    EXPECT_EQ(player.Inventroy[0]->ItemConfigId, 51001) << "the job's starting items";
    EXPECT_EQ(player.Inventroy[1], nullptr);
    EXPECT_TRUE(player.Skills.empty()) << "a run gives the skills";

    // Only the new player is saved, at once.
    ASSERT_EQ(store->transactions.size(), 1u);
    EXPECT_EQ(store->transactions[0], Keys({GameManager::PlayerDataKey}));
    // Parsing the stored text back and comparing whole records shows that a save loses no field
    // that the record's equality looks at.
    EXPECT_EQ(Stored(GameManager::PlayerDataKey).get<vm::CharacterDynamicData>(), player);
}

TEST_P(GameManagerLoad, AnUnsetLanguageTakesTheDevicesAndASavedOneStays) {
    struct Case {
        // No value means that no settings record exists at all; Locale::Unset means that a record
        // exists but holds no choice. Both must fall back to the device.
        std::optional<int> saved;
        SystemLanguage device;
        int expected;
    };
    const Case cases[] = {
        {std::nullopt, SystemLanguage::English, Locale::English},
        {std::nullopt, SystemLanguage::ChineseSimplified, Locale::ChineseSimplified},
        {std::nullopt, SystemLanguage::ChineseTraditional, Locale::ChineseTraditional},
        {Locale::Unset, SystemLanguage::ChineseSimplified, Locale::ChineseSimplified},
        {Locale::ChineseSimplified, SystemLanguage::English, Locale::ChineseSimplified},
        {Locale::English, SystemLanguage::ChineseTraditional, Locale::English},
    };
    for (const Case& c : cases) {
        // The cases share one store, so the record is removed first and a case does not depend on
        // the one before it.
        engine::Services::SaveStore().Delete(GameManager::GameSettinsKey);
        if (c.saved) {
            vm::GameSettings settings;
            // The field is written directly, so that Locale::Unset goes into the record exactly as
            // the case gives it.
            settings._language = *c.saved;
            vm::SaveRecord(*store, GameManager::GameSettinsKey, settings);
        }
        // The device has to be in place before Config runs, because that is where an unset
        // language is filled in. Restart leaves the device alone.
        SetDeviceLanguage(c.device);
        Restart().Config();
        EXPECT_EQ(gm->gameSettings.language(), c.expected) << static_cast<int>(c.device);
        EXPECT_EQ(Locale::Language(), c.expected);
    }
}

// The fixture's device is English and nothing is saved, so the manager starts in English and the
// first call below asks for the language already in use.
TEST_P(GameManagerLoad, ChangingTheLanguageSavesAndTellsTheListeners) {
    StartAndLoad();
    int raised = 0;
    auto token = gm->OnLanguageChanged.Add([&] { ++raised; });

    gm->SetLanguage(Locale::English);
    EXPECT_EQ(raised, 0) << "the stored language again: nothing";
    EXPECT_TRUE(store->transactions.empty());

    gm->SetLanguage(Locale::ChineseSimplified);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Locale::Language(), Locale::ChineseSimplified);
    EXPECT_EQ(Stored(GameManager::GameSettinsKey)["_language"], 40);

    gm->SetLanguage(11);
    EXPECT_EQ(gm->gameSettings.language(), Locale::English) << "any other number is English";
    EXPECT_EQ(Locale::Language(), Locale::English);
    EXPECT_EQ(Stored(GameManager::GameSettinsKey)["_language"], 10);
    EXPECT_EQ(raised, 2);
    // Two transactions for three calls so far: the repeated English wrote nothing, and the change
    // to Chinese and the fallback from 11 to English wrote once each.
    EXPECT_EQ(store->transactions.size(), 2u);

    // After the removal the language still changes, but the counter stays at 2.
    gm->OnLanguageChanged.Remove(token);
    gm->SetLanguage(Locale::ChineseTraditional);
    EXPECT_EQ(raised, 2);
}

TEST_P(GameManagerLoad, SettingsSaveAtOnceExceptTheMusicVolume) {
    StartAndLoad();
    gm->SetMusicVolume(-3);
    EXPECT_TRUE(store->transactions.empty());
    // Saving the effect volume writes the whole settings record, which is how the music volume set
    // just before reaches the store without a transaction of its own.
    gm->SetEffectVolume(-12);
    EXPECT_EQ(store->transactions.size(), 1u);
    json stored = Stored(GameManager::GameSettinsKey);
    EXPECT_EQ(stored["musicVolume"], -3.0) << "stored with the next settings save";
    EXPECT_EQ(stored["effectVolume"], -12.0);

    using Setter = std::function<void(GameManager&, bool)>;
    // Pairs each setter with the JSON field it must change, so a setter wired to the wrong field
    // fails under that field's name.
    const std::pair<Setter, const char*> flags[] = {
        {[](GameManager& m, bool v) { m.SetMiniMapOn(v); }, "miniMapOn"},
        {[](GameManager& m, bool v) { m.SetNoReminderForDecompose(v); }, "noReminderForDecompose"},
        {[](GameManager& m, bool v) { m.SetNoReminderForDrop(v); }, "noReminderForDrop"},
        {[](GameManager& m, bool v) { m.SetShowSkillTutorial(v); }, "showSkillTutorial"},
        {[](GameManager& m, bool v) { m.SetShowEnhanceTutorial(v); }, "showEnhanceTutorial"},
        {[](GameManager& m, bool v) { m.SetShowLeaveDungeonTutorial(v); },
         "showLeaveDungeonTutorial"},
        {[](GameManager& m, bool v) { m.SetDisclaimerAccepted(v); }, "disclaimerAccepted"},
    };
    for (const auto& [set, key] : flags) {
        // Flipping the stored value, not setting a fixed one, makes sure that the call is a real
        // change whatever the default is.
        const bool before = Stored(GameManager::GameSettinsKey).at(key).get<bool>();
        set(*gm, !before);
        EXPECT_EQ(Stored(GameManager::GameSettinsKey).at(key), !before) << key;
    }
    // One transaction from the effect volume and one from each of the seven flags.
    EXPECT_EQ(store->transactions.size(), 8u);

    gm->ToggleConfigMode();
    EXPECT_TRUE(gm->configFromInternet());
    EXPECT_EQ(store->transactions.size(), 8u) << "the config mode is not saved by its toggle";

    // A restart reads them all back.
    vm::GameSettings saved = gm->gameSettings;
    Restart().Config();
    // The toggle changed only the manager in memory, so the copy still says true while the
    // restarted manager reads false. It is put back before the whole records are compared.
    saved.configFromInternet = false;
    EXPECT_EQ(gm->gameSettings, saved);
}

TEST_P(GameManagerLoad, TheMixerTakesTheSavedVolumes) {
    vm::GameSettings settings;
    settings.musicVolume = -7;
    settings.effectVolume = -31;
    vm::SaveRecord(*store, GameManager::GameSettinsKey, settings);
    Restart().Config();
    fx.engine().CreateObject("Audio").AddComponent<vm::AudioController>();
    // One step of the clock gives the new component a frame in which to run before the mixer is
    // read.
    fx.clock().Step();
    float music = 0;
    float effect = 0;
    ASSERT_TRUE(engine::Audio::Mixer().GetFloat("MusicVol", music));
    ASSERT_TRUE(engine::Audio::Mixer().GetFloat("EffectVol", effect));
    EXPECT_FLOAT_EQ(music, -7);
    EXPECT_FLOAT_EQ(effect, -31);
}

TEST_P(GameManagerLoad, SavedStateComesBackAfterARestart) {
    StartAndLoad();
    gm->EarnGold(1234.5f);
    gm->gameData.SetMaxDungeonLevel(20);
    // The balance is still only the starting fraction, so the purchase is refused. With 100 gems
    // added the same row costs its base of 40, which leaves 60, and raises the bank from one page
    // to two.
    ASSERT_TRUE(gm->Purchase(Row(70002), GameManager::PaymentType::GEM) == false);
    gm->EarnGem(100);
    ASSERT_TRUE(gm->Purchase(Row(70002), GameManager::PaymentType::GEM));
    auto potion = vm::ItemData::BuildFromDynamic(*gm->dataManager, NewItem(52000, 3));
    auto armour = vm::ItemData::BuildFromDynamic(*gm->dataManager, NewItem(51001));
    // A bank page has 35 slots and SetBank counts pages from 0. Page 1 therefore covers slots 35
    // to 69: page[0] lands in slot 35 and page[34] in slot 69.
    std::vector<std::shared_ptr<vm::ItemData>> page(35);
    page[0] = potion;
    page[34] = armour;
    gm->SetBank(1, page);
    gm->persistencePlayerData->Exp = 321;
    gm->SaveItem();
    gm->NewDungeon(GameManager::Job::ARCHER, 4);
    gm->dungeonData->gold = 17.5f;
    gm->Save();

    vm::GameData account = gm->gameData;
    vm::CharacterDynamicData player = *gm->persistencePlayerData;
    vm::DungeonData run = gm->dungeonData->Clone();

    // The first start logged its own "Missing" warnings; without this the last check would find
    // those.
    log.Clear();
    Restart();
    StartAndLoad();
    EXPECT_EQ(gm->gold(), 1234);
    EXPECT_EQ(gm->gem(), 60.0f);
    EXPECT_EQ(gm->bankPage(), 2);
    EXPECT_EQ(gm->maxDungeonLevel(), 20);
    EXPECT_EQ(gm->NumberOfPurchasedForItem(Row(70002)), 1);
    EXPECT_EQ(gm->PurchasedItem(), std::vector<int>{70002});
    // The loaded slots point to new objects, so comparing the pointers would fail even for equal
    // items; SameRecords is used to compare what they hold.
    EXPECT_TRUE(vm::SameRecords(std::vector(gm->gameData.bank.begin(), gm->gameData.bank.end()),
                                std::vector(account.bank.begin(), account.bank.end())));
    ASSERT_NE(gm->GetBank()[35], nullptr) << "the second page is owned and built";
    EXPECT_EQ(gm->GetBank()[35]->Qty(), 3);
    EXPECT_EQ(gm->GetBank()[69]->configData->ID, 51001);
    EXPECT_EQ(gm->CountItemInBank(52000), 3);
    EXPECT_EQ(*gm->persistencePlayerData, player);
    ASSERT_NE(gm->dungeonData, nullptr);
    EXPECT_EQ(*gm->dungeonData, run);
    EXPECT_EQ(gm->dungeonData->playerData->Job, GameManager::Job::ARCHER);
    EXPECT_EQ(gm->dungeonGold(), 17);
    EXPECT_EQ(gm->dungeonLevel(), 4);
    EXPECT_FALSE(log.Contains("Missing"));
}

TEST_P(GameManagerLoad, AnUnreadableRecordIsKeptAsideAndDefaultsAreUsed) {
    struct Case {
        const char* key;
        const char* text;
    };
    // The texts fail in different ways: a wrong type in a field, a wrong type deep inside a list,
    // JSON cut off in the middle, an array in place of an object, and objects that lack what the
    // record needs.
    const Case cases[] = {
        {GameManager::GameSettinsKey, R"({"miniMapOn": "yes"})"},
        {GameManager::GameDataKey, R"({"gold": 99, "bank": [{"Qty": "many"}]})"},
        {GameManager::GameDataKey, R"({"gold": 99)"},
        {GameManager::PlayerDataKey, R"({"Job": 2, "Inventroy": 7})"},
        {GameManager::DungeonDataKey, R"([1, 2, 3])"},
        // Records that parse but are not the record: no part that makes one.
        {GameManager::DungeonDataKey, "{}"},
        {GameManager::DungeonDataKey, R"({"mapdata": null, "playerData": null})"},
        {GameManager::PlayerDataKey, "{}"},
        {GameManager::GameDataKey, R"({"gold": 99, "gem": 5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The iterations share one store, so the records of the previous case have to go before a
        // new account is built.
        ForgetSaves();
        // An account worth keeping beside the damaged record.
        Restart();
        StartAndLoad();
        // These values differ from the defaults (0 gems, mini map on, no run), so the checks below
        // can tell a kept record from a replaced one.
        gm->EarnGem(500);
        gm->SetMiniMapOn(false);
        gm->NewDungeon(GameManager::Job::MAGE, 2);
        gm->Save();
        // Written after Save, so the damaged text replaces the good record under this key and the
        // other records stay intact.
        store->SaveAll({{c.key, c.text}});
        log.Clear();

        Restart();
        StartAndLoad();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("'") + c.key + "'")) << log.Dump();
        std::string aside = std::string(c.key) + ".unreadable.1";
        EXPECT_EQ(store->Load(aside), std::string(c.text)) << "the bad record is still there";
        const std::string key = c.key;
        vm::GameSettings defaults;
        defaults.SetLanguage(Locale::English); // from the device
        if (key == GameManager::GameSettinsKey) {
            EXPECT_EQ(gm->gameSettings, defaults);
        } else {
            EXPECT_FALSE(gm->miniMapOn());
        }
        if (key == GameManager::GameDataKey) {
            EXPECT_EQ(gm->gem(), 0.0f) << "defaults";
            EXPECT_EQ(gm->gold(), 0);
        } else {
            EXPECT_EQ(gm->gem(), 500.0f);
        }
        if (key == GameManager::PlayerDataKey) {
            EXPECT_TRUE(log.Contains("Missing player data!"));
            EXPECT_EQ(gm->persistencePlayerData->Job, GameManager::Job::FIGHTER) << "a new player";
            EXPECT_EQ(Stored(GameManager::PlayerDataKey)["Job"], 1) << "saved at once";
        } else {
            EXPECT_FALSE(log.Contains("Missing player data!"));
        }
        // Compares two truths: the run is gone exactly when the dungeon record was the damaged
        // one.
        EXPECT_EQ(gm->dungeonData == nullptr, key == GameManager::DungeonDataKey);

        // The next save stores good records and leaves the kept one alone.
        gm->Save();
        gm->SaveItem();
        EXPECT_EQ(store->Load(aside), std::string(c.text));
        log.Clear();
        Restart();
        StartAndLoad();
        EXPECT_FALSE(log.Contains("cannot be read")) << log.Dump();
        // Several cases use the same key. Removing the kept copy lets the next one expect the
        // suffix 1 again.
        engine::Services::SaveStore().Delete(aside);
    }
}

TEST(GameRecords, SettingsAndAccountAreSavedUnderTheirFieldNames) {
    vm::GameSettings settings;
    settings.SetLanguage(40);
    json s = settings;
    // Comparing the whole object catches a renamed, missing or additional field. A renamed field
    // would lose the setting in existing saves, since an absent field loads as its default.
    EXPECT_EQ(s, (json{{"configFromInternet", false},
                       {"miniMapOn", true},
                       {"musicVolume", -25.0},
                       {"effectVolume", -25.0},
                       {"noReminderForDecompose", false},
                       {"noReminderForDrop", false},
                       {"showSkillTutorial", true},
                       {"showEnhanceTutorial", true},
                       {"showLeaveDungeonTutorial", true},
                       {"disclaimerAccepted", false},
                       {"_language", 40}}));
    EXPECT_EQ(json::object().get<vm::GameSettings>(), vm::GameSettings{});

    vm::GameData account;
    account.shopRecord.Set(70201, 3);
    account.shopRecord.Set(70001, 1);
    account.bank[2] = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(52000));
    account.SetMaxDungeonLevel(34);
    json a = account;
    EXPECT_EQ(a.size(), 6u);
    EXPECT_FLOAT_EQ(a["gold"].get<float>(), 0.0137f);
    EXPECT_FLOAT_EQ(a["gem"].get<float>(), 0.0216f);
    EXPECT_EQ(a["numberOfSkillToPick"], 2);
    EXPECT_EQ(a["shopRecord"], (json{{"70001", 1}, {"70201", 3}}));
    // Five pages of 35 slots. Empty slots are written as null so that an item keeps its position.
    EXPECT_EQ(a["bank"].size(), 175u);
    EXPECT_TRUE(a["bank"][0].is_null());
    EXPECT_EQ(a["bank"][2]["ItemConfigId"], 52000);
    EXPECT_EQ(a["_maxDungeonLevel"], 30);

    vm::GameData back = a.get<vm::GameData>();
    EXPECT_EQ(json(back), a);
    EXPECT_EQ(back.NumberOfPurchased(70201), 3);
    EXPECT_EQ(json::parse(R"({"gold": 1, "gem": 0, "bank": [null]})").get<vm::GameData>().bank[0],
              nullptr);
    // A shop key must be a number as a whole: "70x" is refused, not read as 70.
    EXPECT_THROW(json::parse(R"({"shopRecord": {"70x": 1}})").get<vm::GameData>(),
                 vm::json::FieldError);
    // Slots past the bank's are not loaded; the slots it has are (the loader keeps the original
    // aside, having noted what was left out).
    std::vector<json> longBank(176);
    longBank[174] = {{"ItemConfigId", 52000}};
    longBank[175] = {{"ItemConfigId", 52000}};
    vm::GameData cut = (json{{"gold", 1}, {"gem", 0}, {"bank", longBank}}).get<vm::GameData>();
    ASSERT_NE(cut.bank[174], nullptr);
    EXPECT_EQ(cut.bank.size(), 175u);
}

// The level is rounded down to a multiple of ten and kept only if it is higher than the stored
// one: 27 becomes 20 and replaces 10, while 9 becomes 0 and leaves 1 in place.
TEST(GameRecords, TheCheckpointRoundsDownAndNeverFalls) {
    struct Case {
        int stored;
        int set;
        int expected;
    };
    const Case cases[] = {{10, 27, 20}, {10, 9, 10}, {1, 9, 1},   {1, 10, 10},
                          {20, 20, 20}, {1, 35, 30}, {30, 0, 30}, {1, -5, 1}};
    for (const Case& c : cases) {
        vm::GameData data;
        // Set directly because the setter would round the starting value.
        data._maxDungeonLevel = c.stored;
        data.SetMaxDungeonLevel(c.set);
        EXPECT_EQ(data.maxDungeonLevel(), c.expected) << c.stored << " then " << c.set;
    }
}
