#pragma once

// The small records of the game database: table rows without behaviour of their own and the
// records nested inside the larger rows. Field names are the JSON keys.

#include "data/ExtraStats.h"
#include "data/ItemTypes.h"

#include <string>
#include <vector>

namespace vm {

struct ItemConfigData;
class ItemData;

// An item and its drop chance per 10,000.
struct DropRate {
    int ItemId = 0;
    int Rate = 0;

    DropRate() = default;
    DropRate(int rate, int itemId) : ItemId(itemId), Rate(rate) {}

    // The chance roll of the drop (Rate out of 10,000).
    bool IsDrop() const;
};

// Experience and gold granted to the killer.
struct Treasure {
    int Exp = 0;
    int Gold = 0;
};

// A skill with its AI weight, its HP condition and its level.
struct SkillWeight {
    int SkillId = 0;
    int Weight = 0;
    int Condition = 0;
    int Level = 0;
};

// A weighted enemy of a level table: a row used as it is, or a template scaled to `Level`.
struct EnemyWeight {
    enum class EnemyDataType { Direct = 0, Template = 1 };

    int EnemyId = 0;
    int Weight = 0;
    EnemyDataType Type = EnemyDataType::Direct;
    int Level = 0;

    void Build() {}
};

// A weighted item of a level table.
struct ItemWeight {
    int ItemId = 0;
    int Weight = 0;
    int Level = 0;

    void Build() {}
};

// A status and its chance in per cent at each level.
struct StatusChance {
    int StatusId = 0;
    std::vector<int> Chance;
};

// One item grade: the core-stat range in per cent, the range of the number of extra attributes,
// the sell and decompose factor in per cent, and the drop-weight growth per enemy level.
struct ItemGradeConfig {
    enum class ItemGrade { White = 0, Green = 1, Blue = 2, Gold = 3, Red = 4 };
    static constexpr int GradeCount = 5;

    ItemGrade Grade = ItemGrade::White;
    int MinRange = 0;
    int MaxRange = 0;
    int MinAttributes = 0;
    int MaxAttributes = 0;
    int Gold = 0;
    int GrowthRate = 0;

    // One core stat scaled by the grade's range: ceil(value x r / 100) for a uniform r in
    // [MinRange, MaxRange), the product an integer and the division in single precision.
    int GetValueWithRange(int value) const;
};

// One grade of an enemy's drop grades.
struct ItemGradeWeight {
    ItemGradeConfig::ItemGrade ItemGrade = ItemGradeConfig::ItemGrade::White;
    int Weight = 0;
};

// One weighted candidate stat key of the extra-attribute roll.
struct ItemExtraStatusConfig {
    std::string ExtraStatus;
    int Weight = 0;
    int RequiredLevel = 0;
};

// How much of one primary attribute (`Stats`: "Str", "Int", "Dex", "Con", "Wis" or "Wil") goes
// into each level-2 stat; one physical-attack column per weapon family.
struct StatsMatrixConfigData {
    std::string Stats;
    int PhyAtkUnarmed = 0;
    int PhyAtkBow = 0;
    int PhyAtkSword = 0;
    int PhyAtkDagger = 0;
    int PhyAtkMace = 0;
    int PhyAtkSpear = 0;
    int PhyAtkStaff = 0;
    int MagAtk = 0;
    int PhyDef = 0;
    int MagDef = 0;
    int HP = 0;
    int MP = 0;
    int Hit = 0;
    int Dodge = 0;
    int Crit = 0;
    int AvoidCrit = 0;
    int CritDmg = 0;

    // The physical-attack column for a weapon of this kind in hand.
    int GetPhyAtk(UIItemSubType weaponSubType) const;
    // The column for the weapon in hand; no weapon (null) fights unarmed.
    int GetPhyAtk(const ItemData* weapon) const;

    static const std::vector<std::string>& AttributeNames();
};

// A job's primary attributes at one player level.
struct PlayerLevelData {
    int Level = 0;
    int VisionRange = 0;
    int Scale = 0;
    int Str = 0;
    int Int = 0;
    int Dex = 0;
    int Con = 0;
    int Wis = 0;
    int Wil = 0;
};

// A job's base level-2 stats and its starting skills, statuses and items.
struct AbilityAdjustment {
    int JobID = 0;
    int MaxHP = 0;
    int MaxMP = 0;
    int PhyAtk = 0;
    int MagAtk = 0;
    int PhyDef = 0;
    int MagDef = 0;
    int Hit = 0;
    int Dodge = 0;
    int Crit = 0;
    int AvoidCrit = 0;
    int CritDmg = 0;
    std::vector<int> Skill;
    std::vector<int> Status;
    std::vector<int> Items;
};

// The scaling of enemy templates to one enemy level.
struct EnemyLevelData {
    int Level = 0;
    int HP = 0;
    int Def = 0;
    int Atk = 0;
    int MonsterDef = 0;
    std::vector<DropRate> DropRates;
    float MonsterKillFactor = 0;
    float PlayerKillFactor = 0;
};

// A store product shown in the purchase window.
struct IAPProduct {
    std::string ProductID;
    std::string Icon;
    std::string Value;
    std::string Discount;
};

} // namespace vm
