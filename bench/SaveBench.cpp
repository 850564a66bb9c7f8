// What a save and a load of the game's four records cost on the database: a full bank, a full
// carried inventory (in the persistent player and again in the run's copy), a level's worth of
// characters, and the settings. Each save is one transaction that reaches the disk. The first
// group stores records written here as JSON; the last one is the game manager's own Save() and
// LoadGame() over the packaged database.

#include "data/DatabaseLoader.h"
#include "data/ExtraStats.h"
#include "data/GameManager.h"
#include "dungeon/DungeonGenerator.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sizes of a full bank and a full inventory (five pages of 35 and of 21 slots).
constexpr int BankSlots = 175;
constexpr int InventorySlots = 105;

// Stat bags written with all 85 keys, or with only the keys that are not 0 (an item has a
// handful of those).
bool sparseBags = false;

nlohmann::json StatBag(int seed) {
    nlohmann::json bag = nlohmann::json::object();
    for (std::size_t i = 0; i < vm::ExtraStats::KeyCount; ++i) {
        int value = (i + static_cast<std::size_t>(seed)) % 9 == 0 ? seed % 50 + 1 : 0;
        if (value != 0 || !sparseBags) {
            bag[std::string(vm::ExtraStats::VariableKeys[i])] = value;
        }
    }
    return bag;
}

// An item record with every field, as the game writes it.
nlohmann::json Item(int n) {
    return {{"ItemId", "3f2a9c4e-7b1d-4e8a-9c0f-" + std::to_string(100000000000 + n)},
            {"ItemConfigId", 50000 + n % 900},
            {"IsEquipped", false},
            {"Status", {30001, 30002}},
            {"Qty", 1 + n % 5},
            {"Fix", 0},
            {"NumberOfAmended", 0},
            {"PreparedSkillList", {20021, 20022}},
            {"AdSkillList", nlohmann::json::array()},
            {"Grade", n % 5},
            {"CoreStats", StatBag(n)},
            {"ExtraStats", StatBag(n + 3)},
            {"Label", 0}};
}

nlohmann::json Player(int items) {
    nlohmann::json inventory = nlohmann::json::array();
    for (int i = 0; i < items; ++i) {
        inventory.push_back(Item(i));
    }
    return {{"Job", 1},
            {"Level", 37},
            {"Exp", 12345},
            {"HP", 830},
            {"MP", 120},
            {"Weapon", Item(900)},
            {"Item1", Item(901)},
            {"Inventory", inventory},
            {"Skills", {{{"SkillId", 20001}, {"Level", 3}}, {{"SkillId", 20021}, {"Level", 2}}}}};
}

struct Records {
    nlohmann::json settings, gameData, player, dungeon;
};

Records FourRecordsAsJson(bool sparse) {
    sparseBags = sparse;
    nlohmann::json bank = nlohmann::json::array();
    for (int i = 0; i < BankSlots; ++i) {
        bank.push_back(Item(1000 + i));
    }
    nlohmann::json gameData = {{"gold", 123456.5},
                               {"gem", 420.25},
                               {"numberOfSkillToPick", 2},
                               {"shopRecord", {{"70001", 4}, {"70002", 4}}},
                               {"bank", bank},
                               {"_maxDungeonLevel", 40}};
    nlohmann::json characters = nlohmann::json::array();
    for (int i = 0; i < 60; ++i) {
        characters.push_back({{"ID", 60001 + i % 20},
                              {"Level", 41},
                              {"HP", 500},
                              {"MP", 50},
                              {"X", i % 30},
                              {"Y", i / 30},
                              {"Drops", {Item(2000 + i)}}});
    }
    nlohmann::json rooms = nlohmann::json::array();
    for (int y = 0; y < 64; ++y) {
        rooms.push_back(std::vector<int>(64, y % 7));
    }
    nlohmann::json dungeon = {{"dungeonLevel", 41}, {"turn", 812},
                              {"gold", 3521.75},    {"characters", characters},
                              {"map", rooms},       {"playerData", Player(InventorySlots)}};
    nlohmann::json settings = {{"configFromInternet", false},
                               {"miniMapOn", true},
                               {"musicVolume", -25.0},
                               {"effectVolume", -25.0},
                               {"_language", 10}};
    return {settings, gameData, Player(InventorySlots), dungeon};
}

std::vector<std::pair<std::string, std::string>> Texts(const Records& r) {
    return {{"GameSettins_v1.3", r.settings.dump()},
            {"GameData_v1.3", r.gameData.dump()},
            {"PlayerData_v1.3", r.player.dump()},
            {"DungeonData_v1.4", r.dungeon.dump()}};
}

std::vector<std::pair<std::string, std::string>> FourRecords(const benchmark::State& state) {
    return Texts(FourRecordsAsJson(state.range(0) != 0));
}

std::size_t TotalBytes(const std::vector<std::pair<std::string, std::string>>& records) {
    std::size_t total = 0;
    for (const auto& [key, value] : records) {
        total += value.size();
    }
    return total;
}

// Argument 0: stat bags with every key; 1: only the keys that are not 0.
void BM_SaveAllFourRecords(benchmark::State& state) {
    testing_support::TempFolder folder;
    platform::SqliteSaveStore store(folder / "saves.db");
    // Two versions in turn, so that every save changes every record.
    auto a = FourRecords(state);
    auto b = a;
    for (auto& [key, value] : b) {
        value.back() = ' ';
        value += "}";
    }
    bool flip = false;
    for (auto _ : state) {
        store.SaveAll(flip ? a : b);
        flip = !flip;
    }
    state.counters["record_bytes"] = static_cast<double>(TotalBytes(a));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(a)));
}
BENCHMARK(BM_SaveAllFourRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A save as the game does it: the four records written as JSON and stored in one transaction.
void BM_DumpAndSaveAllFourRecords(benchmark::State& state) {
    testing_support::TempFolder folder;
    platform::SqliteSaveStore store(folder / "saves.db");
    Records records = FourRecordsAsJson(state.range(0) != 0);
    int turn = 0;
    for (auto _ : state) {
        records.dungeon["turn"] = ++turn;
        store.SaveAll(Texts(records));
    }
}
BENCHMARK(BM_DumpAndSaveAllFourRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A database that holds the four records.
struct SavedStore {
    explicit SavedStore(const benchmark::State& state)
        : store(folder / "saves.db"), records(FourRecords(state)) {
        store.SaveAll(records);
    }
    testing_support::TempFolder folder;
    platform::SqliteSaveStore store;
    std::vector<std::pair<std::string, std::string>> records;
};

// The fixed cost of one transaction: the settings alone.
void BM_SaveSettingsOnly(benchmark::State& state) {
    SavedStore saved(state);
    const auto& [key, value] = saved.records[0];
    const std::string other = value + " ";
    bool flip = false;
    for (auto _ : state) {
        saved.store.Save(key, flip ? value : other);
        flip = !flip;
    }
}
BENCHMARK(BM_SaveSettingsOnly)->Arg(1)->Unit(benchmark::kMillisecond);

// Arguments: the bags as above; 0 reads the texts only, 1 also parses them as JSON, as a load
// of the game does.
void BM_LoadFourRecords(benchmark::State& state) {
    SavedStore saved(state);
    const bool parse = state.range(1) != 0;
    for (auto _ : state) {
        for (const auto& [key, value] : saved.records) {
            std::optional<std::string> text = saved.store.Load(key);
            if (parse) {
                benchmark::DoNotOptimize(nlohmann::json::parse(*text));
            }
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(saved.records)));
}
BENCHMARK(BM_LoadFourRecords)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Opening the database at start-up, with its check.
void BM_OpenStore(benchmark::State& state) {
    testing_support::TempFolder folder;
    {
        platform::SqliteSaveStore store(folder / "saves.db");
        store.SaveAll(FourRecords(state));
    }
    for (auto _ : state) {
        platform::SqliteSaveStore store(folder / "saves.db");
        benchmark::DoNotOptimize(store.SaveFileExists());
    }
}
BENCHMARK(BM_OpenStore)->Arg(0)->Unit(benchmark::kMillisecond);

// --- the game manager ---------------------------------------------------------------------------

const std::shared_ptr<vm::DataManager>& PackagedDatabase() {
    static const std::shared_ptr<vm::DataManager> db = [] {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Resources::SetRoot(VM_ASSET_DIR);
        return vm::DatabaseLoader::LoadPackaged();
    }();
    return db;
}

// Equipment rolled from a level-15 enemy's drop: a grade, core stats and extra attributes.
std::shared_ptr<vm::ItemDynamicData> RolledItem(const vm::DataManager& db, int n) {
    static const int equipment[] = {50009, 50100, 50101, 50102, 50200, 50300, 50400,
                                    50500, 50600, 50700, 51001, 51002, 51003, 51012,
                                    51021, 51031, 51041, 51051, 51061, 51062};
    auto enemy = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60001, 15);
    return enemy->CreateItemFromDrop(db, {10000, equipment[n % std::size(equipment)]});
}

void FillInventory(const vm::DataManager& db, vm::CharacterDynamicData& player, int seed) {
    for (std::size_t i = 0; i < player.Inventroy.size(); ++i) {
        player.Inventroy[i] = RolledItem(db, seed + static_cast<int>(i));
    }
    player.Weapon = RolledItem(db, 1);
    player.Chest = RolledItem(db, 11);
}

// A manager over a database file: five bank pages and five inventory pages bought and full, a
// run at floor 30 with its generated level, forty monsters with their drops and the run's own
// full copy of the player; everything saved once.
struct FullAccount {
    FullAccount() : store(&Install(folder / "saves.db")) {
        const bool logging = engine::Debug::IsEnabled();
        engine::Debug::SetEnabled(false);
        engine::Random::Seed(30);
        vm::GameManager& gm = vm::GameManager::ResetInstance();
        gm.dataManager = PackagedDatabase();
        const vm::DataManager& db = *gm.dataManager;
        gm.Config();
        gm.LoadGame();
        gm.gameData.shopRecord.Set(vm::ShopItemConfigData::INVENTORY_SLOT, 4);
        gm.gameData.shopRecord.Set(vm::ShopItemConfigData::BANK_SLOT, 4);
        gm.gameData.gold = 123456.5f;
        for (std::size_t i = 0; i < gm.gameData.bank.size(); ++i) {
            gm.gameData.bank[i] = RolledItem(db, 500 + static_cast<int>(i));
        }
        gm.BuildBank();
        FillInventory(db, *gm.persistencePlayerData, 0);
        gm.SaveItem();

        gm.NewDungeon(vm::DataManager::Job::FIGHTER, 30);
        vm::DungeonData& run = *gm.dungeonData;
        FillInventory(db, *run.playerData, 200);
        vm::Korvo::DungeonGenerator generator(*db.GetLevelConfigDataByLevel(30));
        run.mapData = generator.BuildDungeon();
        run.visitedMap =
            vm::Array2D<vm::RoomVisitState>(run.mapData->numberOfRoomX, run.mapData->numberOfRoomY);
        auto enemy = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60001, 15);
        for (int i = 0; i < 40; ++i) {
            run.enemyData.push_back(std::make_shared<vm::CharacterDynamicData>(
                60001, 15, vm::EnemyWeight::EnemyDataType::Template,
                vm::GridIndex(static_cast<std::int16_t>(i), 3), enemy->GenerateDrops(db)));
        }
        run.maxDungeonLevel = 30;
        gm.Save();
        engine::Debug::SetEnabled(logging);
    }
    ~FullAccount() {
        vm::GameManager::ResetInstance();
        engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
    }

    static platform::SqliteSaveStore& Install(const std::filesystem::path& file) {
        auto store = std::make_unique<platform::SqliteSaveStore>(file);
        platform::SqliteSaveStore& ref = *store;
        engine::Services::SetSaveStore(std::move(store));
        return ref;
    }

    std::size_t StoredBytes() const {
        std::size_t total = 0;
        for (const char* key : {vm::GameManager::GameSettinsKey, vm::GameManager::GameDataKey,
                                vm::GameManager::PlayerDataKey, vm::GameManager::DungeonDataKey}) {
            total += store->Load(key).value_or("").size();
        }
        return total;
    }

    testing_support::TempFolder folder;
    platform::SqliteSaveStore* store;
};

// Save(): the settings, the account with its full bank, and the run with its full player, in
// one transaction.
void BM_GameManagerSave(benchmark::State& state) {
    FullAccount account;
    vm::GameManager& gm = vm::GameManager::Instance();
    for (auto _ : state) {
        gm.dungeonData->Truns += 1;
        gm.Save();
    }
    state.counters["record_bytes"] = static_cast<double>(account.StoredBytes());
}
BENCHMARK(BM_GameManagerSave)->Unit(benchmark::kMillisecond);

// LoadGame(): the account (and its bank built into items), the persistent player and the run.
void BM_GameManagerLoadGame(benchmark::State& state) {
    FullAccount account;
    vm::GameManager& gm = vm::GameManager::Instance();
    const bool logging = engine::Debug::IsEnabled();
    engine::Debug::SetEnabled(false);
    for (auto _ : state) {
        gm.LoadGame();
        benchmark::DoNotOptimize(gm.dungeonData);
    }
    engine::Debug::SetEnabled(logging);
    state.counters["record_bytes"] = static_cast<double>(account.StoredBytes());
}
BENCHMARK(BM_GameManagerLoadGame)->Unit(benchmark::kMillisecond);

} // namespace
