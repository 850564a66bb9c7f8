/*
 * Scales enemy rows to a level and rolls their loot into new item records. Build first turns the
 * configured grade weights into the list that grade rolls read. Scaling then works on a copy of
 * the row, which takes that list along and gains the level's drops. Both ways of generating drops
 * shuffle a copy of the drop table and build each chosen entry through the same item creation,
 * which rolls a grade for equipable items.
 */
#include "data/EnemyConfigData.h"

#include "data/DataManager.h"
#include "data/DataUtils.h"
#include "engine/Format.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

// Clearing first lets Build run again without doubling the entries. RandomItemGrade reads only
// this list, so a change to ItemGrades has no effect on drops until Build runs.
void EnemyConfigData::Build() {
    itemGrades.clear();
    for (const ItemGradeWeight& grade : ItemGrades) {
        itemGrades.emplace_back(grade.Weight, grade.ItemGrade);
    }
}

EnemyConfigData EnemyConfigData::BuildEnemyData(const EnemyLevelData& level) const {
    // Every field is a value (numbers, texts, arrays of plain records): the copy shares nothing
    // with this row.
    EnemyConfigData copy = *this;
    copy.Apply(level);
    return copy;
}

// Most stats are added to what the row already holds, so a second call on the same row stacks the
// bonuses and appends the level's drops again. Start from an unscaled row, as BuildEnemyData does.
void EnemyConfigData::Apply(const EnemyLevelData& level) {
    using engine::Mathf::CeilToInt;
    float monsterKillFactor = MonsterKillFactor + level.MonsterKillFactor;
    float playerKillFactor = PlayerKillFactor + level.PlayerKillFactor;
    // The sums are tested before any member is written, so a rejected level leaves the row
    // unchanged. It is the sum that counts: a template factor of 2 with a level factor of -2 is
    // refused.
    if (playerKillFactor == 0.0f || level.Def + 100 == 0 || level.MonsterDef + 100 == 0) {
        throw std::invalid_argument(engine::Format(
            "Enemy template {0} cannot be scaled to enemy level {1}: the kill factors or "
            "defences divide by zero",
            ID, level.Level));
    }
    // Level is replaced, not added to, and must be set before the Hit, Dodge and AvoidCrit
    // formulas below, which read it.
    Level = level.Level;
    MonsterKillFactor = monsterKillFactor;
    PlayerKillFactor = playerKillFactor;

    // Enough HP to take MonsterKillFactor hits of the reference player through its defence.
    MaxHP += CeilToInt(MonsterKillFactor * static_cast<float>(level.Atk) *
                       (100.0f / static_cast<float>(level.MonsterDef + 100)));
    // With a summed factor of 4, Atk 50 and MonsterDef 100, the line above adds 4 * 50 * 0.5 = 100
    // HP.
    MaxMP += 999;
    // Enough attack to kill the reference player in PlayerKillFactor hits through its defence.
    PhyAtk += CeilToInt(static_cast<float>(level.HP) / PlayerKillFactor /
                        (100.0f / static_cast<float>(level.Def + 100)));
    // Uses PhyAtk after its increase, so the order matters: a PhyAtk raised to 211 adds
    // ceil(105.5) = 106 here.
    MagAtk += CeilToInt(static_cast<float>(PhyAtk) * 0.5f);
    PhyDef += level.MonsterDef;
    MagDef += level.MonsterDef;
    // At level 7 these three lines add 125 Hit, 17 Dodge and 3 + 10 = 13 AvoidCrit, as 2.1 is
    // rounded up.
    Hit += Level * 5 + 90;
    Dodge += Level + 10;
    AvoidCrit += CeilToInt(static_cast<float>(Level) * 0.3f) + 10;

    std::vector<DropRate> drops = DropRates;
    drops.insert(drops.end(), level.DropRates.begin(), level.DropRates.end());
    DropRates = std::move(drops);
}

EnemyConfigData::Drops EnemyConfigData::GenerateDrops(const DataManager& database,
                                                      BookSkills books) const {
    std::vector<DropRate> table = DropRates;
    ListExtensions::Shuffle(table);
    Drops drops;
    for (const DropRate& entry : table) {
        // Entries roll independently, so the result holds anything from no item to one per entry.
        if (entry.IsDrop()) {
            drops.push_back(CreateItemFromDrop(database, entry, books));
        }
    }
    return drops;
}

EnemyConfigData::Drops EnemyConfigData::GenerateDrops(const DataManager& database, int fixedItem,
                                                      BookSkills books) const {
    std::vector<DropRate> table = DropRates;
    ListExtensions::Shuffle(table);
    // A negative count is raised to 0 before the cast; as an unsigned size, -1 would become huge
    // and select the whole table.
    std::size_t count = std::min(table.size(), static_cast<std::size_t>(std::max(0, fixedItem)));
    Drops drops;
    for (std::size_t i = 0; i < count; ++i) {
        drops.push_back(CreateItemFromDrop(database, table[i], books));
    }
    return drops;
}

ItemGradeConfig::ItemGrade EnemyConfigData::RandomItemGrade(const DataManager& database) const {
    std::vector<RandomWeight<ItemGradeConfig::ItemGrade>> weighted;
    weighted.reserve(itemGrades.size());
    for (const auto& entry : itemGrades) {
        int growth = database.FindItemGradeConfig(entry.obj)->GrowthRate;
        // A weight of 10 with growth 2 becomes 20 at level 5, so grades with a higher growth rate
        // gain share as the enemy's level rises.
        weighted.emplace_back(entry.weight + growth * Level, entry.obj);
    }
    return WeightedRandomizer<ItemGradeConfig::ItemGrade>::From(weighted).TakeOne();
}

std::shared_ptr<ItemDynamicData> EnemyConfigData::CreateItemFromDrop(const DataManager& database,
                                                                     const DropRate& drop,
                                                                     BookSkills books) const {
    auto row = database.FindItemConfigData(drop.ItemId);
    // Items that are not equipable skip the grade roll but still take their stat scaling and
    // attribute count from the White row.
    auto grade = row->Equipable ? RandomItemGrade(database) : ItemGradeConfig::ItemGrade::White;
    auto gradeRow = database.FindItemGradeConfig(grade);

    auto record = std::make_shared<ItemDynamicData>();
    record->CoreStats = row->CoreStats.BuildWithGrade(*gradeRow);
    // ItemId identifies this one item, while ItemConfigId points back to its table row, so two
    // drops of the same entry stay separate records.
    record->ItemId = engine::Random::NewGuid();
    record->ItemConfigId = drop.ItemId;
    record->Status = row->Status;
    int attributes = engine::Random::Range(gradeRow->MinAttributes, gradeRow->MaxAttributes);
    record->ExtraStats =
        row->ExtraStats.RandomAttributes(database.itemExtraStatusWeight(), attributes);
    record->Grade = grade;
    record->Qty = 1;
    if (row->ItemSubType() == UIItemSubType::SpellBook) {
        auto book = DataUtils::CreateBook(row.get(), books.numberOfSkillToPick);
        record->PreparedSkillList = std::move(book->PreparedSkillList);
        record->AdSkillList = std::move(book->AdSkillList);
    }
    return record;
}

} // namespace vm
