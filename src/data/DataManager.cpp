/*
 * Turns the tables read from JSON into a database that can be queried by id, level or job. Build
 * fills the hash maps, validates, and then lets the level rows resolve what they refer to; the id
 * lookups read those maps, so they find nothing before Build has run. Maps and tables share the
 * same rows, which is why a row can leave a table and still be found by id. Lookups by player
 * level or experience go by position in a table instead, so there the row order carries meaning.
 */
#include "data/DataManager.h"

#include "dungeon/LevelRows.h"

#include <algorithm>

namespace vm {

namespace {

// The map takes a share in each row, so a row stays alive after Filter drops it from its table.
// Clearing first keeps entries of an earlier Build from lingering.
template <class T, class Key>
void IndexRows(Table<T>& table, std::unordered_map<int, std::shared_ptr<T>>& index, Key key) {
    index.clear();
    for (std::size_t i = 0; i < table.size(); ++i) {
        index[key(table[i])] = table.Share(i);
    }
}

// `what` goes into the message: key 42 with "item" reads "The game database has no item 42".
template <class T>
std::shared_ptr<const T> FindOrThrow(const std::unordered_map<int, std::shared_ptr<T>>& index,
                                     int key, const char* what) {
    auto it = index.find(key);
    if (it == index.end()) {
        throw MissingRecordError(engine::Format("The game database has no {0} {1}", what, key));
    }
    return it->second;
}

} // namespace

void DataManager::Build() {
    for (EnemyConfigData& row : Enemy) {
        // The table a row stands in decides its type, overriding any enemyDataType read from the
        // JSON.
        row.enemyDataType = EnemyWeight::EnemyDataType::Direct;
        row.Build();
    }
    IndexRows(Enemy, enemyConfigMap_, [](const EnemyConfigData& r) { return r.ID; });
    for (EnemyConfigData& row : EnemyTemplate) {
        row.enemyDataType = EnemyWeight::EnemyDataType::Template;
        row.Build();
    }
    IndexRows(EnemyTemplate, enemyTemplateMap_, [](const EnemyConfigData& r) { return r.ID; });
    IndexRows(EnemyLevel, enemyLevelMap_, [](const EnemyLevelData& r) { return r.Level; });
    IndexRows(Status, statusConfigMap_, [](const StatusConfigData& r) { return r.ID; });
    IndexRows(Skill, skillConfigMap_, [](const SkillConfigData& r) { return r.ID; });
    IndexRows(Items, itemConfigMap_, [](const ItemConfigData& r) { return r.ID; });

    // GetLevelConfigDataByLevel picks by position and relies on ascending Level. Rows with an
    // equal Level keep their file order, so the last of them in the file governs.
    Level.StableSortBy([](const LevelConfigData& r) { return r.Level; });
    IndexRows(Level, levelMap_, [](const LevelConfigData& r) { return r.ID; });

    Shop.StableSortBy([](const ShopItemConfigData& r) { return r.DisplayOrder; });
    IndexRows(Shop, shopMap_, [](const ShopItemConfigData& r) { return r.ID; });

    IndexRows(AbilityAdjustment, abilityAdjustmentMap_,
              [](const vm::AbilityAdjustment& r) { return r.JobID; });
    IndexRows(ItemGrade, itemGradeMap_,
              [](const ItemGradeConfig& r) { return static_cast<int>(r.Grade); });

    itemExtraStatusWeight_.clear();
    for (std::size_t i = 0; i < ItemExtraStatusConfig.size(); ++i) {
        itemExtraStatusWeight_.emplace_back(ItemExtraStatusConfig[i].Weight,
                                            ItemExtraStatusConfig.Share(i));
    }

    // Every reference is checked before anything resolves one.
    Validate();

    // The rows resolve their references through this database, so the maps above must be filled by
    // now.
    for (LevelConfigData& row : Level) {
        row.Build(*this);
    }

    // Filtering comes last: Validate has seen the inactive rows too, and skillConfigMap_ and
    // shopMap_ keep them, so an id that refers to an inactive skill or shop item still resolves.
    Skill.Filter([](const SkillConfigData& r) { return r.Active; });
    Shop.Filter([](const ShopItemConfigData& r) { return r.Active; });
}

std::shared_ptr<const EnemyConfigData> DataManager::FindEnemyConfigData(int id) const {
    return FindOrThrow(enemyConfigMap_, id, "enemy");
}

std::shared_ptr<const EnemyConfigData> DataManager::FindEnemyTemplateData(int id) const {
    return FindOrThrow(enemyTemplateMap_, id, "enemy template");
}

std::shared_ptr<const EnemyLevelData> DataManager::FindEnemyLevelData(int level) const {
    return FindOrThrow(enemyLevelMap_, level, "enemy level");
}

std::shared_ptr<const EnemyConfigData>
DataManager::FindEnemyConfigData(EnemyWeight::EnemyDataType type, int enemyId,
                                 int enemyLevel) const {
    switch (type) {
    case EnemyWeight::EnemyDataType::Direct:
        return FindEnemyConfigData(enemyId);
    case EnemyWeight::EnemyDataType::Template: {
        // Both the template and the EnemyLevel row must exist; either one missing throws. Every
        // call builds a fresh copy, so the shared template row stays unscaled.
        auto scaled =
            FindEnemyTemplateData(enemyId)->BuildEnemyData(*FindEnemyLevelData(enemyLevel));
        scaled.enemyDataType = EnemyWeight::EnemyDataType::Template;
        return std::make_shared<const EnemyConfigData>(std::move(scaled));
    }
    }
    // Reached when the number behind `type` is neither enumerator, for instance after a cast from
    // stored data.
    throw std::invalid_argument(
        engine::Format("Unknown enemy data type {0}", static_cast<int>(type)));
}

std::shared_ptr<const SkillConfigData> DataManager::FindSkillConfigData(int id) const {
    auto it = skillConfigMap_.find(id);
    if (it == skillConfigMap_.end()) {
        // A missing skill does not stop the game, so callers must test the result for null.
        engine::Debug::LogError(engine::Format("Missing skill {0}!", id));
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<const ItemConfigData> DataManager::FindItemConfigData(int id) const {
    return FindOrThrow(itemConfigMap_, id, "item");
}

std::shared_ptr<const StatusConfigData> DataManager::FindStatusConfigData(int id) const {
    return FindOrThrow(statusConfigMap_, id, "status");
}

std::shared_ptr<const ItemGradeConfig>
DataManager::FindItemGradeConfig(ItemGradeConfig::ItemGrade grade) const {
    return FindOrThrow(itemGradeMap_, static_cast<int>(grade), "item grade");
}

std::shared_ptr<const vm::AbilityAdjustment> DataManager::FindAbilityAdjustment(Job job) const {
    // Job::NONE is looked up like the others, as JobID 0, and throws when there is no such row.
    return FindOrThrow(abilityAdjustmentMap_, static_cast<int>(job), "ability adjustment of job");
}

std::shared_ptr<const ShopItemConfigData> DataManager::FindShopItem(int id) const {
    auto it = shopMap_.find(id);
    return it == shopMap_.end() ? nullptr : it->second;
}

std::shared_ptr<const LevelConfigData> DataManager::GetLevelConfigData(int id) const {
    return FindOrThrow(levelMap_, id, "level row");
}

std::shared_ptr<const LevelConfigData> DataManager::GetLevelConfigDataByLevel(int level) const {
    // With rows at Level 1, 5 and 10, dungeon levels 0 to 3 use the first row, 4 to 8 the second,
    // and 9 upwards the third.
    int index =
        RowIndexForLevel(Level.size(), level, [&](std::size_t i) { return Level[i].Level; });
    return index < 0 ? nullptr : Level.Share(static_cast<std::size_t>(index));
}

const Table<PlayerLevelData>& DataManager::LevelTable(Job job) const {
    switch (job) {
    case Job::ARCHER:
        return CharacterArcher;
    case Job::MAGE:
        return CharacterMage;
    // Job::NONE reads the fighter's table as well.
    default:
        return CharacterFighter;
    }
}

std::shared_ptr<const PlayerLevelData> DataManager::GetLevelData(Job job, int level) const {
    const auto& table = LevelTable(job);
    // Checked first because size() - 1 below would wrap around on an empty table.
    if (table.empty()) {
        throw MissingRecordError(engine::Format("The game database has no level table of job {0}",
                                                static_cast<int>(job)));
    }
    // Levels count from 1; anything below reads the first row.
    auto index = static_cast<std::size_t>(level > 1 ? level - 1 : 0);
    // The row's own Level is not consulted: the table must list levels 1, 2, 3 ... in order
    // without gaps. With 50 rows, level 1 reads row 0 and level 60 reads row 49.
    return table.Share(std::min(index, table.size() - 1));
}

const Table<StatsMatrixConfigData>& DataManager::GetStatsMatrix(Job job) const {
    switch (job) {
    case Job::ARCHER:
        return ArcherStatsMatrix;
    case Job::MAGE:
        return MageStatsMatrix;
    default:
        return FightStatsMatrix;
    }
}

int DataManager::GetExpForLevel(int level) const {
    if (Exp.empty()) {
        throw MissingRecordError("The game database has no experience table");
    }
    auto index = static_cast<std::size_t>(level > 1 ? level - 1 : 0);
    // With Exp {100, 300, 600}, level 2 gives 300, and level 3 or higher gives 600.
    return Exp[std::min(index, Exp.size() - 1)];
}

// The level is the position of the first threshold still above `exp`, counted from 1, so the
// thresholds must ascend. With {100, 300, 600}, 99 is level 1, 100 is level 2, and 300 or more is
// level 3. The level stops at the table's size, and an empty table gives 0.
int DataManager::GetLevelForExp(int exp) const {
    for (std::size_t i = 0; i < Exp.size(); ++i) {
        if (exp < Exp[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return static_cast<int>(Exp.size());
}

} // namespace vm
