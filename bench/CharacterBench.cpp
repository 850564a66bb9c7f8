// What building characters and their loot costs: a player reload (every equipment, status or
// level change repeats it), scaling an enemy from its template (every template enemy of a level
// and of a resumed run), and the loot rolls of level preparation.

#include "data/DatabaseLoader.h"
#include "data/EnemyData.h"
#include "data/PlayerData.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"

#include <benchmark/benchmark.h>

namespace {

const vm::DataManager& Database() {
    static const std::shared_ptr<vm::DataManager> db = [] {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Resources::SetRoot(VM_ASSET_DIR);
        return vm::DatabaseLoader::LoadPackaged();
    }();
    return *db;
}

std::shared_ptr<vm::ItemDynamicData> Rolled(const vm::DataManager& db, int itemId) {
    auto rat = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60001, 10);
    return rat->CreateItemFromDrop(db, {10000, itemId});
}

// A fighter of level 10 in a full set of rolled gear, with three statuses and three masteries.
std::shared_ptr<vm::CharacterDynamicData> GearedFighter(const vm::DataManager& db) {
    engine::Random::Seed(7);
    auto record = std::make_shared<vm::CharacterDynamicData>();
    record->Job = vm::DataManager::Job::FIGHTER;
    record->Exp = db.GetExpForLevel(9);
    record->Weapon = Rolled(db, 50102);
    record->Helm = Rolled(db, 51012);
    record->Shoulder = Rolled(db, 51022);
    record->Chest = Rolled(db, 51032);
    record->Gloves = Rolled(db, 51042);
    record->Pants = Rolled(db, 51052);
    record->Boots = Rolled(db, 51062);
    for (int id : {30004, 30005, 30002}) {
        auto status = std::make_shared<vm::StatusDynamicData>();
        status->StatusId = id;
        status->appliedExtraStats = db.FindStatusConfigData(id)->ExtraStats.GetExtraStatsByLevel(2);
        record->Status.push_back(status);
    }
    record->ResetPlayerData(db);
    return record;
}

void BM_PlayerReload(benchmark::State& state) {
    const vm::DataManager& db = Database();
    vm::ShopPurchaseList masteries = {{70201, 5}, {70202, 3}, {70203, 4}, {70001, 2}};
    auto player = std::make_shared<vm::PlayerData>(db, masteries, GearedFighter(db));
    for (auto _ : state) {
        player->ReloadData();
        benchmark::DoNotOptimize(player->GetPhyAtk());
    }
}
BENCHMARK(BM_PlayerReload)->Unit(benchmark::kMicrosecond);

void BM_ScaleEnemyFromTemplate(benchmark::State& state) {
    const vm::DataManager& db = Database();
    for (auto _ : state) {
        auto row = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60101, 10);
        benchmark::DoNotOptimize(row->MaxHP);
    }
}
BENCHMARK(BM_ScaleEnemyFromTemplate)->Unit(benchmark::kMicrosecond);

// The scaled row and the character data built on it, as a level build does for each enemy.
void BM_CreateScaledEnemy(benchmark::State& state) {
    const vm::DataManager& db = Database();
    for (auto _ : state) {
        auto enemy = vm::EnemyData::Create(db, vm::IShopPurchases::None(), 60101, 10);
        benchmark::DoNotOptimize(enemy->GetMaxHP());
    }
}
BENCHMARK(BM_CreateScaledEnemy)->Unit(benchmark::kMicrosecond);

// 1,000 item rolls of an equipable drop: grade, core stats, extra attributes.
void BM_LootRolls1000(benchmark::State& state) {
    const vm::DataManager& db = Database();
    auto rat = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60001, 10);
    const vm::DropRate drop(10000, 50102);
    engine::Random::Seed(3);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(rat->CreateItemFromDrop(db, drop));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_LootRolls1000)->Unit(benchmark::kMillisecond);

// 1,000 whole drop tables rolled (shuffle and a chance per entry), as level preparation does.
void BM_DropTables1000(benchmark::State& state) {
    const vm::DataManager& db = Database();
    auto rat = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60001, 10);
    engine::Random::Seed(4);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(rat->GenerateDrops(db));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_DropTables1000)->Unit(benchmark::kMillisecond);

} // namespace
