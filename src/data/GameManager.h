#pragma once

#include "data/CarriedInventory.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/DungeonAnalytics.h"
#include "data/GameData.h"
#include "data/GameSettings.h"
#include "data/ItemData.h"
#include "data/ShopPurchases.h"
#include "dungeon/DungeonData.h"
#include "engine/Event.h"
#include "foundation/Global.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vm {

// The owner of everything that outlives a scene: the settings, the account data, the
// persistent player, the active run, the bank and the game database. It loads them from and
// saves them to the save store under four keys, runs the economy (gold, gems, shop purchases,
// pages) and the life of a run (start, safe return, failure, abandonment).
//
// Records that change together are stored together: every save below is one transaction of
// the records it names, so a crash leaves either all of them old or all of them new.
class GameManager final : public IShopPurchases {
public:
    using Job = DataManager::Job;
    using PaymentType = GameData::PaymentType;

    static constexpr const char* GameSettinsKey = "GameSettins_v1.3";
    static constexpr const char* GameDataKey = "GameData_v1.3";
    static constexpr const char* PlayerDataKey = "PlayerData_v1.3";
    static constexpr const char* DungeonDataKey = vm::DungeonDataKey;

    // The records a save can store, each under its key.
    enum class Record { Settings, GameData, Player, Dungeon };

    // The one manager of the process, made with defaults on first use. From then on the audio
    // volumes of every scene come from its settings.
    static GameManager& Instance();
    // For tests: a new manager with defaults takes the place of the process's one; references
    // to the old one must not be used after this.
    static GameManager& ResetInstance();
    // The manager in place, or none: never makes one.
    static GameManager* Existing();
    // Tells managers apart: a new one never takes the number of one before it.
    std::uint64_t serial() const { return serial_; }

    // A new account, new settings, a new player record, no run, an empty bank, no database.
    GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    GameData gameData;
    GameSettings gameSettings;
    // None while there is no run.
    std::shared_ptr<DungeonData> dungeonData;
    // The player between runs. While a run exists the run plays on its own copy
    // (dungeonData->playerData) and this one stays as saved.
    std::shared_ptr<CharacterDynamicData> persistencePlayerData;
    // Set (and built) at start-up, before LoadGame.
    std::shared_ptr<DataManager> dataManager;
    // The runtime form of the account's bank; empty slots are none.
    std::array<std::shared_ptr<ItemData>, Global::MaxBankSlot> bank{};

    // Raised after a change of language (the labels fill themselves again) and after the run's
    // gold changed (the HUD's gold label).
    engine::Event<> OnLanguageChanged;
    engine::Event<> onGoldUpdate;
    // A short message for the player ("Inventory is full"); the screen that is up shows it.
    engine::Event<std::string> onHint;
    // A save point could not store what it was given: the message says what and why, and the
    // screen that is up shows it. Play goes on and the next save point tries again.
    engine::Event<std::string> onSaveFailed;

    // --- read through to the records ------------------------------------------------------
    bool configFromInternet() const { return gameSettings.configFromInternet; }
    // The run's room visit grid; none without a run.
    Array2D<RoomVisitState>* visitedMap();
    // Gold and gems are kept as floats and shown and compared rounded down.
    int gold() const;
    float gem() const;
    // The run's gold rounded down; 0 without a run.
    int dungeonGold() const;
    int inventoryPage() const { return gameData.inventoryPage(dataManager.get()); }
    int inventorySlot() const { return gameData.inventorySlot(dataManager.get()); }
    int bankPage() const { return gameData.bankPage(dataManager.get()); }
    int bankSlot() const { return gameData.bankSlot(dataManager.get()); }
    // The run's level (from 0); 0 without a run.
    int dungeonLevel() const;
    // A run exists and its whole-dungeon mini-map is on.
    bool enableMiniMap() const;
    int numberOfSkillToPick() const { return gameData.numberOfSkillToPick; }
    int maxDungeonLevel() const { return gameData.maxDungeonLevel(); }

    // The music volume is stored with the next settings save; every other setter below saves
    // the settings at once.
    float musicVolume() const { return gameSettings.musicVolume; }
    void SetMusicVolume(float decibels) { gameSettings.musicVolume = decibels; }
    float effectVolume() const { return gameSettings.effectVolume; }
    void SetEffectVolume(float decibels);
    bool miniMapOn() const { return gameSettings.miniMapOn; }
    void SetMiniMapOn(bool on);
    bool noReminderForDecompose() const { return gameSettings.noReminderForDecompose; }
    void SetNoReminderForDecompose(bool value);
    bool noReminderForDrop() const { return gameSettings.noReminderForDrop; }
    void SetNoReminderForDrop(bool value);
    bool showSkillTutorial() const { return gameSettings.showSkillTutorial; }
    void SetShowSkillTutorial(bool value);
    bool showEnhanceTutorial() const { return gameSettings.showEnhanceTutorial; }
    void SetShowEnhanceTutorial(bool value);
    bool showLeaveDungeonTutorial() const { return gameSettings.showLeaveDungeonTutorial; }
    void SetShowLeaveDungeonTutorial(bool value);
    bool disclaimerAccepted() const { return gameSettings.disclaimerAccepted; }
    void SetDisclaimerAccepted(bool value);

    // --- start-up, loading and saving -----------------------------------------------------
    // Loads the settings and fixes the language: an unset language takes the device's. Labels
    // filled before the settings were read (in the built-in language) are told when that
    // language is not the one the settings give: OnLanguageChanged is raised then.
    void Config();
    // Each load keeps the defaults, with a warning, when its key holds nothing. A record that
    // cannot be read is logged with its key, kept aside in the store and replaced by defaults.
    // In the settings, the account and the player a bad value costs that value alone: it takes
    // its new record's default, the rest loads, and the original is kept aside all the same.
    // A run with a bad value is not resumed (it is kept aside): its numbers go together.
    void LoadSettings();
    // The account, the player and the run, in that order; the database must be set.
    void LoadGame();
    void LoadGameData();
    // A missing (or unreadable) player is created as a FIGHTER with the default items and
    // saved at once.
    void LoadPlayerData();
    void LoadDungeonData();
    // The runtime bank from the account's saved bank, for the slots the player owns.
    void BuildBank();

    // The save points. A save that fails (a full disk, a store held by someone else, a folder
    // that cannot be written) never ends the game and never passes silently: it is logged,
    // onSaveFailed tells the player, play goes on on what is in memory, and the next save point
    // stores it; the store stays as it was. Each returns whether the records were stored.
    bool SaveSettings() { return SavePoint({Record::Settings}); }
    bool SaveGameData() { return SavePoint({Record::GameData}); }
    bool SavePlayerData() { return SavePoint({Record::Player}); }
    // No run is stored as none.
    bool SaveDungeonData() { return SavePoint({Record::Dungeon}); }
    // Settings, account and run (not the player) in one transaction.
    bool Save();
    // The player and the account in one transaction (the bank window, a safe return).
    bool SaveItem() { return SavePoint({Record::Player, Record::GameData}); }
    // A save point of the named records in one transaction.
    bool SavePoint(std::initializer_list<Record> records);
    // The named records in one transaction, for a change that must be stored or undone (an item
    // sold: the account and the record that carried the item, which is the run during a run
    // and the player in town). A failing store throws SaveStoreError and nothing is written;
    // the caller undoes the change.
    void SaveTogether(std::initializer_list<Record> records);
    // The same, with further records of other owners (a purchase journal) in the transaction.
    using ExtraRecords = std::vector<std::pair<std::string, std::string>>;
    void SaveTogether(std::initializer_list<Record> records, const ExtraRecords& extra);

    // --- settings ------------------------------------------------------------------------
    // Nothing when equal to the stored language; else stores it (40 and 41 kept, anything else
    // English), saves the settings and raises OnLanguageChanged.
    void SetLanguage(int language);
    // Flips configFromInternet (not saved).
    void ToggleConfigMode() { gameSettings.configFromInternet = !gameSettings.configFromInternet; }

    // --- economy (GameManagerEconomy.cpp) --------------------------------------------------
    // Adds and saves.
    void EarnGem(float amount);
    // Adds and saves with the extra records in the same transaction. When the save fails the
    // gems are taken back before SaveStoreError leaves, so that nothing saved later stores
    // them without the extra records.
    void EarnGem(float amount, const ExtraRecords& alsoSave);
    // Adds; the caller's next save stores it.
    void EarnGold(float amount);
    // The run's gold; raises onGoldUpdate. Not saved here. Without a run nothing changes.
    void DungeonEarnGold(float amount);
    // The price of an item given up for the account's gold (a sale, or a decomposition in town
    // where there is no run gold): the caller has already taken the item out of its record.
    // Adds the gold and stores it in one transaction with every record that carries items (the
    // account with its bank, the player, the run), so that the item's removal and its price
    // are saved together or not at all. When the save fails the gold is taken back before
    // SaveStoreError leaves.
    void EarnGoldForItem(float amount);
    // Takes and saves when the gold covers the amount.
    bool SpendGold(int amount);
    // Buys one of a shop row: true when it was paid and delivered, and then everything it
    // changed is saved in one transaction. False, with nothing paid and nothing saved, when
    // the balance does not cover the current price, when the row is not sold for that
    // currency, when it is a page row and all five pages are owned, or when it delivers an
    // item that the carried inventory has no room for (onHint then says "Inventory is full").
    bool Purchase(const ShopItemConfigData& item, PaymentType type);
    // 0 for a row never bought.
    int NumberOfPurchasedForItem(const ShopItemConfigData& item) const {
        return gameData.LevelOfShopItem(item);
    }
    // The bought shop ids, in the order of their first purchase.
    std::vector<int> PurchasedItem() const { return gameData.PurchasedItems(); }
    std::vector<int> PurchasedItems() const override { return gameData.PurchasedItems(); }
    int NumberOfPurchased(int shopId) const override { return gameData.NumberOfPurchased(shopId); }

    // Where bought items go: the carried inventory of the player object in the scene, found
    // when a purchase is made. The town's player object installs the lookup; while it gives
    // none (or none is installed), items go straight into the persistent player's record.
    using CarriedInventoryLookup = std::function<ICarriedInventory*()>;
    void SetCarriedInventoryLookup(CarriedInventoryLookup lookup) {
        carriedInventoryLookup_ = std::move(lookup);
    }

    const std::array<std::shared_ptr<ItemData>, Global::MaxBankSlot>& GetBank() const {
        return bank;
    }
    // Writes the items into the bank slots from page x 35 on, at run time and in the saved
    // bank (their records, none for none). A page or a length outside the bank is
    // std::out_of_range and nothing changes.
    void SetBank(int page, std::span<const std::shared_ptr<ItemData>> items);
    // The summed quantity of the bank items of that item row.
    int CountItemInBank(int itemId) const;

    // --- the run (GameManagerRun.cpp) ------------------------------------------------------
    // Starts a run on the persistent player made ready for it (the job's default skills and
    // statuses); a job of NONE keeps the player's job when a run exists, else FIGHTER. The
    // persistent player is then loaded again from the save, so the run plays on its own
    // record. Level preparation saves the run.
    void NewDungeon(Job job, int level);
    // The safe return: the checkpoint floor rises to the run's deepest floor rounded down to a
    // multiple of 10 (when higher), the run-only items leave the carried inventory, and the
    // run's player becomes the persistent player, saved with the account. The caller then
    // adds the run's gold and ends the run.
    void CompleDungeon();
    // The persistent player as last saved comes back.
    void FailDungeon() { LoadPlayerData(); }
    // No run any more; saved.
    void LeaveDungeon();
    // The player died: the run is saved as it stands (settings, account and run), before the
    // death menu opens. Whether the records were stored.
    bool SaveAtDeath();
    // Generates and populates the 0-based dungeon level into the active run, then saves the
    // settings, the account and the run in one transaction. Throws std::logic_error without a
    // run, and LevelPreparationError (the run left as it was) when the level cannot be made.
    void PrepareLevel(int level);
    // The run's player carries a recall item in its inventory pages.
    bool HasRecallItem() const;
    // May hide a recall item in the loot of one of the level's corner objects.
    void AddRecallItem(int level, std::vector<std::shared_ptr<CharacterDynamicData>>& objects);
    // After each step of the player: the room of the tile becomes the player's room and is
    // marked on the mini-map.
    void Visit(GridIndex tile);
    // The run's whole-dungeon mini-map; kept with the run.
    void EnableDungeonMiniMap();
    // A new record of the job's starting weapon (with the row's core stats) and of its first
    // quick-use item; none for a job without one.
    std::shared_ptr<ItemDynamicData> GetDefaultWeapon(Job job) const;
    std::shared_ptr<ItemDynamicData> GetDefaultItem1(Job job) const;
    // Adds a level's figures to the run (nothing without a run), and logs them all.
    void Analytics(const DungeonAnalytics& analytics);
    void Report() const;

private:
    const DataManager& Database() const;
    template <class T>
    void StoreSetting(T& field, T value) {
        field = value;
        SaveSettings();
    }
    void CreateNewPlayer();

    CarriedInventoryLookup carriedInventoryLookup_;
    std::uint64_t serial_;
};

} // namespace vm
