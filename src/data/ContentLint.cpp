// What our own content must also get right, beyond what the game needs to read it: the game
// takes the later of two rows with one key, as it must for a database it did not make, but in
// the tables we write two such rows are a mistake.

#include "data/DataManager.h"
#include "data/DatabaseError.h"
#include "engine/Format.h"

#include <map>
#include <string>

namespace vm {

namespace {

template <class T, class Key, class KeyOf>
void RefuseRepeatedKeys(const char* table, const char* field, const Table<T>& rows, KeyOf keyOf) {
    std::map<Key, std::size_t> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Key key = keyOf(rows[i]);
        auto [first, added] = seen.emplace(key, i);
        if (!added) {
            throw DatabaseError(
                table, engine::Format("{0}", key), field,
                engine::Format("rows #{0} and #{1} have the same {2}", first->second, i, field));
        }
    }
}

} // namespace

std::vector<std::string> DataManager::LintContent() const {
    auto id = [](const auto& row) {
        return row.ID;
    };
    RefuseRepeatedKeys<EnemyConfigData, int>("Enemy", "ID", Enemy, id);
    RefuseRepeatedKeys<EnemyConfigData, int>("EnemyTemplate", "ID", EnemyTemplate, id);
    RefuseRepeatedKeys<SkillConfigData, int>("Skill", "ID", Skill, id);
    RefuseRepeatedKeys<ItemConfigData, int>("Items", "ID", Items, id);
    RefuseRepeatedKeys<StatusConfigData, int>("Status", "ID", Status, id);
    RefuseRepeatedKeys<LevelConfigData, int>("Level", "ID", Level, id);
    RefuseRepeatedKeys<ShopItemConfigData, int>("Shop", "ID", Shop, id);
    RefuseRepeatedKeys<EnemyLevelData, int>("EnemyLevel", "Level", EnemyLevel,
                                            [](const EnemyLevelData& r) { return r.Level; });
    RefuseRepeatedKeys<vm::AbilityAdjustment, int>(
        "AbilityAdjustment", "JobID", AbilityAdjustment,
        [](const vm::AbilityAdjustment& r) { return r.JobID; });
    RefuseRepeatedKeys<ItemGradeConfig, int>(
        "ItemGrade", "Grade", ItemGrade,
        [](const ItemGradeConfig& r) { return static_cast<int>(r.Grade); });
    RefuseRepeatedKeys<vm::IAPProduct, std::string>(
        "IAPProduct", "ProductID", IAPProduct, [](const vm::IAPProduct& r) { return r.ProductID; });

    std::vector<std::string> warnings;
    const std::pair<const char*, const Table<PlayerLevelData>*> jobs[] = {
        {"CharacterFighter", &CharacterFighter},
        {"CharacterMage", &CharacterMage},
        {"CharacterArcher", &CharacterArcher}};
    for (const auto& [name, rows] : jobs) {
        if (rows->size() > Exp.size()) {
            warnings.push_back(engine::Format(
                "{0}: the job has {1} levels but the experience table (Exp) has {2} thresholds; "
                "its levels past them all read the last one",
                name, rows->size(), Exp.size()));
        }
    }
    return warnings;
}

} // namespace vm
