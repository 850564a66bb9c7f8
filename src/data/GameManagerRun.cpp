// The run, from its start to its end, and every point at which it is saved:
// - each floor, once it is made and populated (PrepareLevel): settings, account and run;
// - the player's death (SaveAtDeath), before the death menu opens: the run as it stands;
// - the safe return to town (CompleDungeon): the run's player becomes the saved player;
// - leaving the run (LeaveDungeon): no run is stored any more.
// What the player owns is also stored with each change that moves it, during a run or not: the
// gold, gems and purchases in GameManagerEconomy.cpp, the inventory and bank when their windows
// close. A failed save never ends the game (see the save points in GameManager.h).

#include "data/GameManager.h"
#include "dungeon/LevelPreparation.h"
#include "engine/Log.h"

#include <stdexcept>

namespace vm {

namespace {

// Returns 0 for a job without a default weapon, which GetDefaultWeapon turns into null.
int DefaultWeaponId(DataManager::Job job) {
    switch (job) {
    case DataManager::Job::FIGHTER:
    case DataManager::Job::MAGE:
        return 50100;
    case DataManager::Job::ARCHER:
        return 50009;
    default:
        return 0;
    }
}

bool HasDefaultItems(DataManager::Job job) {
    return job == DataManager::Job::FIGHTER || job == DataManager::Job::MAGE ||
           job == DataManager::Job::ARCHER;
}

} // namespace

std::shared_ptr<ItemDynamicData> GameManager::GetDefaultWeapon(Job job) const {
    int id = DefaultWeaponId(job);
    if (id == 0) {
        return nullptr;
    }
    auto row = Database().FindItemConfigData(id);
    auto weapon = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(id));
    // Create gets only the id, so the row's base stats are copied here, without scaling by grade.
    weapon->CoreStats = row->CoreStats;
    return weapon;
}

std::shared_ptr<ItemDynamicData> GameManager::GetDefaultItem1(Job job) const {
    if (!HasDefaultItems(job)) {
        return nullptr;
    }
    constexpr int potion = 52000;
    // The result is unused; the lookup makes an unknown id fail before a record is built.
    Database().FindItemConfigData(potion);
    auto item = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(potion));
    item->Qty = 5;
    return item;
}

void GameManager::CreateNewPlayer() {
    const DataManager& database = Database();
    auto player = std::make_shared<CharacterDynamicData>();
    player->InitRequired = true;
    player->Job = Job::FIGHTER;
    player->Weapon = GetDefaultWeapon(Job::FIGHTER);
    player->Item1 = GetDefaultItem1(Job::FIGHTER);
    persistencePlayerData = player;
    // Job, weapon and potions are set before this call, so initialisation sees the complete
    // outfit.
    player->InitPlayerData(database);
    SavePlayerData();
    engine::Debug::LogWarning("<color=yellow>Missing player data!</color>");
}

void GameManager::NewDungeon(Job job, int level) {
    const DataManager& database = Database();
    if (job == Job::NONE) {
        // NONE keeps the player's job only while a run exists. After LeaveDungeon it means
        // FIGHTER, even if the saved job is ARCHER.
        job = dungeonData ? persistencePlayerData->Job : Job::FIGHTER;
    }
    persistencePlayerData->Job = job;
    persistencePlayerData->ResetPlayerData(database);
    auto run = std::make_shared<DungeonData>();
    run->dungeonLevel = level;
    run->playerData = persistencePlayerData;
    // The new run replaces the old one only once it is filled in, and LoadPlayerData then finds it
    // in place.
    dungeonData = std::move(run);
    LoadPlayerData();
}

void GameManager::CompleDungeon() {
    const DataManager& database = Database();
    if (!dungeonData || !dungeonData->playerData) {
        throw std::logic_error("There is no run to return from");
    }
    gameData.SetMaxDungeonLevel(dungeonData->maxDungeonLevel);
    // The saved records are those the player object's items change in place, so clearing them
    // here is what the carried inventory would do.
    RecordInventory(database, *dungeonData->playerData, inventorySlot()).RemoveDungeonItems();
    // After NewDungeon both pointers already name one object; for a run with its own player
    // record, this makes that record the lasting one before it is reset and saved.
    persistencePlayerData = dungeonData->playerData;
    persistencePlayerData->ResetPlayerData(database);
    // The new checkpoint belongs with the player who reached it.
    SaveItem();
}

void GameManager::LeaveDungeon() {
    // Dropped before the save, so the stored state has no run. Anything still wanted from it, such
    // as its gold, must be taken out first.
    dungeonData.reset();
    Save();
}

bool GameManager::SaveAtDeath() {
    return Save();
}

void GameManager::EnableDungeonMiniMap() {
    if (dungeonData) {
        dungeonData->enableMiniMap = true;
    }
}

void GameManager::Analytics(const DungeonAnalytics& analytics) {
    if (dungeonData) {
        dungeonData->analytics.push_back(analytics);
    }
}

void GameManager::Report() const {
    if (!dungeonData) {
        return;
    }
    std::string report;
    for (const DungeonAnalytics& level : dungeonData->analytics) {
        report += level.Report();
    }
    engine::Debug::Log(report);
}

void GameManager::PrepareLevel(int level) {
    if (!dungeonData) {
        throw std::logic_error("a level can only be prepared during a run");
    }
    // The vm:: prefix is needed because the member of the same name hides the free function.
    vm::PrepareLevel(*dungeonData, Database(), level, numberOfSkillToPick());
    Save();
}

bool GameManager::HasRecallItem() const {
    return dungeonData && vm::HasRecallItem(*dungeonData);
}

// The list is passed on by mutable reference, so the callee may change the caller's objects.
void GameManager::AddRecallItem(int level,
                                std::vector<std::shared_ptr<CharacterDynamicData>>& objects) {
    if (dungeonData) {
        vm::AddRecallItem(*dungeonData, level, objects);
    }
}

void GameManager::Visit(GridIndex tile) {
    if (dungeonData) {
        dungeonData->Visit(tile);
    }
}

} // namespace vm
