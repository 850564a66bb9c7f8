#pragma once

#include "foundation/WeightedRandomizer.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vm {

struct ItemGradeConfig;
struct ItemExtraStatusConfig;

// The 85 stat keys, in the fixed order of every key-wise sum, roll and display. This list is
// the one place that knows the names: the fields, the name table and the JSON keys all come
// from it. In every pair of a value and its per cent key the value comes first, except
// ControlReducePct, which comes before ControlReduce.
// clang-format off
#define VM_EXTRA_STATS_KEYS(X) \
    X(ExtraStr) \
    X(ExtraStrPct) \
    X(ExtraInt) \
    X(ExtraIntPct) \
    X(ExtraDex) \
    X(ExtraDexPct) \
    X(ExtraCon) \
    X(ExtraConPct) \
    X(ExtraWis) \
    X(ExtraWisPct) \
    X(ExtraWil) \
    X(ExtraWilPct) \
    X(ExtraPhyAtk) \
    X(ExtraPhyAtkPct) \
    X(ExtraMagAtk) \
    X(ExtraMagAtkPct) \
    X(ExtraPhyDef) \
    X(ExtraPhyDefPct) \
    X(ExtraMagDef) \
    X(ExtraMagDefPct) \
    X(ExtraMaxHP) \
    X(ExtraMaxHPPct) \
    X(ExtraMaxMP) \
    X(ExtraMaxMPPct) \
    X(ExtraHit) \
    X(ExtraHitPct) \
    X(ExtraDodge) \
    X(ExtraDodgePct) \
    X(ExtraCrit) \
    X(ExtraCritPct) \
    X(ExtraAvoidCrit) \
    X(ExtraAvoidCritPct) \
    X(ExtraCritDmg) \
    X(DmgAbsMPPct) \
    X(DmgAbsMPFactor) \
    X(HPRecover) \
    X(HPRecoverPct) \
    X(MPRecover) \
    X(MPRecoverPct) \
    X(HPDamage) \
    X(HPDamagePct) \
    X(DamageReturnHP) \
    X(DamageReturnHPPct) \
    X(PhyLifeSteal) \
    X(PhyLifeStealPct) \
    X(MagLifeSteal) \
    X(MagLifeStealPct) \
    X(FireElementDmg) \
    X(FireElementDmgPct) \
    X(WaterElementDmg) \
    X(WaterElementDmgPct) \
    X(ThunderElementDmg) \
    X(ThunderElementDmgPct) \
    X(ChaosElementDmg) \
    X(ChaosElementDmgPct) \
    X(VoidElementDmg) \
    X(VoidElementDmgPct) \
    X(PhyMPSteal) \
    X(PhyMPStealPct) \
    X(MagMPSteal) \
    X(MagMPStealPct) \
    X(DmgShield) \
    X(CostReduce) \
    X(CostReducePct) \
    X(BuffDuration) \
    X(BuffDurationPct) \
    X(DeadResistancePct) \
    X(CooldownReduce) \
    X(CooldownReducePct) \
    X(ControlReducePct) \
    X(ControlReduce) \
    X(HealEfficiencyPct) \
    X(MedicineEfficiencyPct) \
    X(GoldPct) \
    X(ExpPct) \
    X(PhyDmgIncreasePct) \
    X(MagDmgIncreasePct) \
    X(PhyDamageReflection) \
    X(PhyDamageReflectionPct) \
    X(MagDamageReflection) \
    X(MagDamageReflectionPct) \
    X(MagPenetration) \
    X(MagPenetrationPct) \
    X(PhyPenetration) \
    X(PhyPenetrationPct)
// clang-format on

// A stat key that names no stat (names are exact and case-sensitive).
class UnknownStatKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The stat bag: every bonus of the game (equipment, statuses, shop masteries, item rolls) is one,
// and a character's total bonus is the key-wise sum of its sources. Keys ending in "Pct" are per
// cent (100 means 100 %), the others absolute values. Every key name is also a text key of the
// localised texts, which gives the key's label.
struct ExtraStats {
#define VM_EXTRA_STATS_FIELD(name) int name = 0;
    VM_EXTRA_STATS_KEYS(VM_EXTRA_STATS_FIELD)
#undef VM_EXTRA_STATS_FIELD

    static constexpr std::size_t KeyCount = 85;
    // The key names in their fixed order.
    static constexpr std::array<std::string_view, KeyCount> VariableKeys = {
#define VM_EXTRA_STATS_NAME(name) #name,
        VM_EXTRA_STATS_KEYS(VM_EXTRA_STATS_NAME)
#undef VM_EXTRA_STATS_NAME
    };

    // The position of a key in VariableKeys, none for a name that is no key.
    static std::optional<std::size_t> KeyIndex(std::string_view key);
    static bool IsKey(std::string_view key) {
        return KeyIndex(key).has_value();
    }

    // By exact, case-sensitive name; an unknown name throws UnknownStatKeyError.
    int GetVariable(std::string_view key) const;
    void SetVariable(std::string_view key, int value);

    // By position in VariableKeys (below KeyCount).
    int& operator[](std::size_t index);
    int operator[](std::size_t index) const;

    // Key by key in VariableKeys order, as plain 32-bit sums (no clamping). A missing bag (a
    // null pointer) changes nothing.
    void Add(const ExtraStats& other);
    void Add(const ExtraStats* other);
    void Remove(const ExtraStats& other);
    void Remove(const ExtraStats* other);

    // --- item rolls (this bag is an item row's stats) --------------------------------------
    // The core-stat roll: every key above 0, in key order, scaled by a random per cent within
    // the grade's range; keys at 0 or below stay 0.
    ExtraStats BuildWithGrade(const ItemGradeConfig& grade) const;
    // The extra-attribute roll over this pool: up to `num` different keys, drawn by the weights
    // of the database's extra-attribute table among the keys the pool holds (not 0), each at
    // its pool value less a random reduction; a pool without candidates gives an empty bag.
    using AttributeWeights =
        std::vector<RandomWeight<std::shared_ptr<const ItemExtraStatusConfig>>>;
    ExtraStats RandomAttributes(const AttributeWeights& attributeWeights, int num) const;
    // The random reduction of one attribute of pool value `value`: a uniform integer in [0, m),
    // m growing with the value (no reduction below 6).
    static int RangeOfAttribute(int value);

    bool operator==(const ExtraStats&) const = default;
};

// The per-level form of the bag used by the database (a status's bonus per level, a shop
// mastery's bonus per purchase): the same 85 keys, each an array indexed by 0-based level. A key
// the data leaves out is an empty array, which reads 0 at every level.
struct LeveledExtraStats {
#define VM_EXTRA_STATS_FIELD(name) std::vector<int> name;
    VM_EXTRA_STATS_KEYS(VM_EXTRA_STATS_FIELD)
#undef VM_EXTRA_STATS_FIELD

    // The array of a key; an unknown name throws UnknownStatKeyError.
    const std::vector<int>& GetVariable(std::string_view key) const;
    std::vector<int>& GetVariable(std::string_view key);

    // By position in ExtraStats::VariableKeys.
    std::vector<int>& operator[](std::size_t index);
    const std::vector<int>& operator[](std::size_t index) const;

    // The element at `level`, the last one above the end, 0 for an empty array.
    static int GetLevelValue(const std::vector<int>& target, int level);

    // Every key read at `level` (statuses at their level).
    ExtraStats GetExtraStatsByLevel(int level) const;
    // Every key whose first element is not 0 gets that first element times `level`; the other
    // elements are never read (shop masteries at their purchase count).
    ExtraStats GetExtraStatsMultiplyByLevel(int level) const;

    bool operator==(const LeveledExtraStats&) const = default;
};

} // namespace vm
