#pragma once

#include "data/ConfigRecords.h"
#include "data/DataUtils.h"
#include "data/SavedRecords.h"
#include "foundation/WeightedRandomizer.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

class DataManager;

// How many prepared skills a spell book among an enemy's loot offers: the account's count, as for
// the level's own book (a type of its own, so it never reads as a number of items).
struct LootBookSkills {
    int numberOfSkillToPick = 2;
};

// An enemy or map-object row of the game database (the Enemy and EnemyTemplate tables), and the
// shape of a template scaled to an enemy level. Field names are the JSON keys.
struct EnemyConfigData {
    enum class EnemyGrade { Normal = 0, Elite = 1, Boss = 2, SpecialBoss = 3 };

    int ID = 0;
    int Level = 0;
    std::string Name;
    std::string NameCn;
    // Object template name under "Character/".
    std::string Prefab;
    // The AI class its object carries (none: an object that never acts).
    std::string AI;
    // MagicElement.
    int Element = 0;
    float Scale = 0;
    int Gold = 0;
    // Turns the object lives (0 or less: no limit).
    int LifeTime = 0;
    // Turns a body stays after death.
    int RemoveAfterDead = 0;
    int AlertRange = 0;
    int VisionRange = 0;
    std::vector<DropRate> DropRates;
    vm::Treasure Treasure;
    int PhyAtk = 0;
    int MagAtk = 0;
    int PhyDef = 0;
    int MagDef = 0;
    int MaxHP = 0;
    int MaxMP = 0;
    int Hit = 0;
    int Dodge = 0;
    int Crit = 0;
    int CritDmg = 0;
    int AvoidCrit = 0;
    // Break-gauge size (0 or less: cannot be broken) and the status a full gauge applies.
    int BreakPoint = 0;
    int BreakStatus = 0;
    bool LifeStealable = false;
    std::vector<SkillWeight> Skills;
    std::vector<ItemGradeWeight> ItemGrades;
    float MonsterKillFactor = 0;
    float PlayerKillFactor = 0;
    // Direct for a row of the Enemy table, Template for a template and its scaled copies; the
    // database sets it when it is built.
    EnemyWeight::EnemyDataType enemyDataType = EnemyWeight::EnemyDataType::Direct;

    // The grade weights of the drops as a weighted list, filled by Build from ItemGrades.
    std::vector<RandomWeight<ItemGradeConfig::ItemGrade>> itemGrades;

    // Fills itemGrades from ItemGrades (cleared first).
    void Build();

    // A deep copy of this row scaled to an enemy level with Apply; this row does not change.
    EnemyConfigData BuildEnemyData(const EnemyLevelData& level) const;
    // Scales this row in place to an enemy level: the level row's reference player decides how
    // many hits the enemy takes and deals (single-precision arithmetic, ceil), and its loot
    // follows the row's own. A scaling that would divide by zero is std::invalid_argument.
    void Apply(const EnemyLevelData& level);

    // --- loot (new item records; the row itself never changes) -------------------------------
    using Drops = std::vector<std::shared_ptr<ItemDynamicData>>;
    using BookSkills = LootBookSkills;
    // Every entry of the drop table rolled by its own chance, in a random order. The order is
    // shuffled on a copy of the table that belongs to this roll, so rows stay read-only.
    Drops GenerateDrops(const DataManager& database, BookSkills books = {}) const;
    // min(fixedItem, table size) different entries chosen at random, without chance rolls.
    Drops GenerateDrops(const DataManager& database, int fixedItem, BookSkills books = {}) const;
    // The grade of an equipable drop: the grade weights, each raised by its grade's growth
    // rate times this enemy's level.
    ItemGradeConfig::ItemGrade RandomItemGrade(const DataManager& database) const;
    // One item of the table: a grade (White unless equipable), grade-scaled core stats and a
    // grade-decided number of extra attributes. A spell book also gets its prepared and advert
    // skills drawn from its list, as DataUtils::CreateBook draws them, or it could never be read.
    std::shared_ptr<ItemDynamicData> CreateItemFromDrop(const DataManager& database,
                                                        const DropRate& drop,
                                                        BookSkills books = {}) const;
};

} // namespace vm
