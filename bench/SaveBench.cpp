// What a save and a load of the game's four records cost on the database: a full bank, a full
// carried inventory (in the persistent player and again in the run's copy), a level's worth of
// characters, and the settings. Each save is one transaction that reaches the disk.

#include "data/ExtraStats.h"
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

} // namespace
