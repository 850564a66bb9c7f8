#pragma once

// A fresh GameManager for each test, over a small database, on the in-memory store or on a
// real database file in a temporary folder (the test's parameter), with a headless engine for
// the scenes. The store records which keys each transaction wrote.

#include "data/GameManager.h"
#include "data/Locale.h"
#include "engine/Services.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// Passes everything to another store and keeps the keys of every transaction.
class RecordingStore final : public engine::ISaveStore {
public:
    explicit RecordingStore(std::shared_ptr<engine::ISaveStore> inner) : inner_(std::move(inner)) {}

    void SaveAll(const std::vector<std::pair<std::string, std::string>>& records) override {
        if (failWrites) {
            throw engine::SaveStoreError("Cannot commit a save in the save database: the disk is "
                                         "full");
        }
        std::set<std::string> keys;
        for (const auto& [key, value] : records) {
            keys.insert(key);
        }
        inner_->SaveAll(records);
        transactions.push_back(std::move(keys));
    }
    std::optional<std::string> Load(const std::string& key) override { return inner_->Load(key); }
    bool HasKey(const std::string& key) override { return inner_->HasKey(key); }
    void Delete(const std::string& key) override {
        if (failWrites) {
            throw engine::SaveStoreError("the disk is full");
        }
        inner_->Delete(key);
    }
    std::string SetAside(const std::string& key) override {
        if (failWrites) {
            throw engine::SaveStoreError("the disk is full");
        }
        return inner_->SetAside(key);
    }
    bool SaveFileExists() override { return inner_->SaveFileExists(); }

    std::vector<std::set<std::string>> transactions;
    // Every write throws SaveStoreError, as on a full disk, and nothing is written.
    bool failWrites = false;

private:
    std::shared_ptr<engine::ISaveStore> inner_;
};

enum class StoreKind { Memory, Sqlite };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Memory ? "Memory" : "SqliteFile";
}

// Items: 50100 sword (core stats), 50009 bow, 52000 stackable potion, 51001 chest armour (the
// fighter's starting item), 54001 run-only, 54005 recall stone. Shop: the page rows 70001 and
// 70002 (gems), 70004 FRESH, 70101 potion and 70102 armour (gold), 70201 a mastery (gold).
inline nlohmann::json GameDatabaseJson() {
    using nlohmann::json;
    json db = MinimalDatabaseJson();
    db["Items"] = json::array(
        {{{"ID", 50100},
          {"ItemTypeValue", 1},
          {"ItemSubTypeValue", 100},
          {"Equipable", true},
          {"CoreStats", {{"ExtraPhyAtk", 7}}}},
         {{"ID", 50009}, {"ItemTypeValue", 1}, {"ItemSubTypeValue", 102}, {"Equipable", true}},
         {{"ID", 52000}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 800}, {"Stackable", true}},
         {{"ID", 51001}, {"ItemTypeValue", 4}, {"ItemSubTypeValue", 400}, {"Equipable", true}},
         {{"ID", 54001}, {"ItemTypeValue", 12}, {"ItemSubTypeValue", 1200}, {"DungeonItem", true}},
         {{"ID", 54005}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 804}}});
    db["AbilityAdjustment"][0]["Items"] = {51001};
    db["Shop"] = json::array({
        {{"ID", 70001},
         {"Active", true},
         {"BaseGem", 60},
         {"LevelFactorGem", 50},
         {"Value", 1},
         {"Cap", 4}},
        {{"ID", 70002},
         {"Active", true},
         {"BaseGem", 40},
         {"LevelFactorGem", 50},
         {"Value", 1},
         {"Cap", 4}},
        {{"ID", 70004}, {"Active", true}, {"BaseGold", 300}, {"Value", 2}},
        {{"ID", 70101}, {"Active", true}, {"Type", 1}, {"BaseGold", 20}, {"ItemId", 52000}},
        {{"ID", 70102}, {"Active", true}, {"Type", 1}, {"BaseGold", 100}, {"ItemId", 51001}},
        {{"ID", 70201},
         {"Active", true},
         {"Type", 2},
         {"BaseGold", 300},
         {"LevelFactorGold", 25},
         {"ExtraStats", {{"ExtraStr", {2}}}}},
    });
    return db;
}

class GameManagerFixture : public ::testing::TestWithParam<StoreKind> {
protected:
    GameManagerFixture() {
        engine::Services::SetDevice(
            std::make_unique<engine::FixedDeviceInfo>(engine::SystemLanguage::English));
        Restart();
    }
    ~GameManagerFixture() override {
        vm::GameManager::ResetInstance();
        engine::Services::Reset();
        vm::Locale::SetLanguage(previousLanguage_);
    }

    // As after a restart of the game: the store opened again (the same records), a new
    // manager over a database of these rows, nothing loaded yet.
    vm::GameManager& Restart(const nlohmann::json& database = GameDatabaseJson()) {
        OpenStore();
        gm = &vm::GameManager::ResetInstance();
        gm->dataManager = std::make_shared<vm::DataManager>(BuildDatabase(database));
        return *gm;
    }

    vm::GameManager& StartAndLoad() {
        gm->Config();
        gm->LoadGame();
        store->transactions.clear();
        return *gm;
    }

    // As on a machine that never ran the game.
    void ForgetSaves() {
        for (const char* key : {vm::GameManager::GameSettinsKey, vm::GameManager::GameDataKey,
                                vm::GameManager::PlayerDataKey, vm::GameManager::DungeonDataKey}) {
            engine::Services::SaveStore().Delete(key);
        }
    }

    void SetDeviceLanguage(engine::SystemLanguage language) {
        engine::Services::SetDevice(std::make_unique<engine::FixedDeviceInfo>(language));
    }

    const vm::ShopItemConfigData& Row(int id) const { return *gm->dataManager->FindShopItem(id); }

    // The stored record under a key, as JSON (null when nothing is stored).
    nlohmann::json Stored(const std::string& key) const {
        auto text = store->Load(key);
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }

    std::shared_ptr<vm::ItemDynamicData> NewItem(int id, int qty = 1) const {
        auto item = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        item->Qty = qty;
        return item;
    }

    // First: the engine starts with services of its own, which the fixture then replaces.
    EngineFixture fx;
    LogCapture& log = fx.log();
    TempFolder folder;
    RecordingStore* store = nullptr;
    vm::GameManager* gm = nullptr;

private:
    void OpenStore() {
        if (GetParam() == StoreKind::Sqlite) {
            // Close the file before it is opened again: one store holds a file at a time.
            engine::Services::SetSaveStore(nullptr);
            inner_.reset();
            inner_ = std::make_shared<platform::SqliteSaveStore>(folder / "saves.db");
        } else if (!inner_) {
            inner_ = std::make_shared<engine::MemorySaveStore>();
        }
        auto recording = std::make_unique<RecordingStore>(inner_);
        store = recording.get();
        engine::Services::SetSaveStore(std::move(recording));
    }

    int previousLanguage_ = vm::Locale::Language();
    std::shared_ptr<engine::ISaveStore> inner_;
};

} // namespace testing_support
