/*
 * Gives the stat bags access by name and by position without naming any key here. Two tables of
 * member pointers, expanded from the same key list as the fields, let one index mean the same stat
 * in the flat bag, the per-level bag and the name table. Sums, item rolls and level lookups are
 * loops over these tables, so a key added to the list takes part in all of them.
 */
#include "data/ExtraStats.h"

#include "data/ConfigRecords.h"
#include "data/PercentMath.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vm {

namespace {

constexpr int ExtraStats::*kValueFields[] = {
#define VM_EXTRA_STATS_MEMBER(name) &ExtraStats::name,
    VM_EXTRA_STATS_KEYS(VM_EXTRA_STATS_MEMBER)
#undef VM_EXTRA_STATS_MEMBER
};

constexpr std::vector<int> LeveledExtraStats::*kArrayFields[] = {
#define VM_EXTRA_STATS_MEMBER(name) &LeveledExtraStats::name,
    VM_EXTRA_STATS_KEYS(VM_EXTRA_STATS_MEMBER)
#undef VM_EXTRA_STATS_MEMBER
};

// KeyCount is a number written by hand, so a key added to or removed from the list without
// changing it stops the build here instead of shifting or cutting off the loops.
static_assert(std::size(kValueFields) == ExtraStats::KeyCount);
static_assert(std::size(kArrayFields) == ExtraStats::KeyCount);

std::size_t IndexOrThrow(std::string_view key) {
    auto index = ExtraStats::KeyIndex(key);
    if (!index) {
        throw UnknownStatKeyError("Unknown stat key '" + std::string(key) + "'");
    }
    return *index;
}

} // namespace

std::optional<std::size_t> ExtraStats::KeyIndex(std::string_view key) {
    // Built once, on the first call. The views used as keys point into string literals, which live
    // as long as the program, so they cannot dangle.
    static const std::unordered_map<std::string_view, std::size_t> table = [] {
        std::unordered_map<std::string_view, std::size_t> t;
        for (std::size_t i = 0; i < KeyCount; ++i) {
            t.emplace(VariableKeys[i], i);
        }
        return t;
    }();
    auto it = table.find(key);
    if (it == table.end()) {
        return std::nullopt;
    }
    return it->second;
}

int ExtraStats::GetVariable(std::string_view key) const {
    return this->*kValueFields[IndexOrThrow(key)];
}

void ExtraStats::SetVariable(std::string_view key, int value) {
    this->*kValueFields[IndexOrThrow(key)] = value;
}

// The index is not checked; it must come from KeyIndex or a loop bounded by KeyCount.
int& ExtraStats::operator[](std::size_t index) {
    return this->*kValueFields[index];
}

int ExtraStats::operator[](std::size_t index) const {
    return this->*kValueFields[index];
}

void ExtraStats::Add(const ExtraStats& other) {
    for (auto field : kValueFields) {
        // Per cent keys add up like the others and do not compound: 10 and 15 give 25.
        this->*field = Percent::Sum(this->*field, other.*field);
    }
}

void ExtraStats::Add(const ExtraStats* other) {
    if (other != nullptr) {
        Add(*other);
    }
}

void ExtraStats::Remove(const ExtraStats& other) {
    for (auto field : kValueFields) {
        // Subtracts by adding the negated value, so removing a bag that was added before restores
        // the old sums. A key may go below 0: 3 less 5 is -2.
        this->*field = Percent::Sum(this->*field, Percent::Product(other.*field, -1));
    }
}

void ExtraStats::Remove(const ExtraStats* other) {
    if (other != nullptr) {
        Remove(*other);
    }
}

ExtraStats ExtraStats::BuildWithGrade(const ItemGradeConfig& grade) const {
    ExtraStats rolled;
    for (std::size_t i = 0; i < KeyCount; ++i) {
        int value = (*this)[i];
        // Negative values are dropped here, unlike in RandomAttributes, which accepts any value
        // other than 0.
        if (value > 0) {
            rolled[i] = grade.GetValueWithRange(value);
        }
    }
    return rolled;
}

ExtraStats ExtraStats::RandomAttributes(const AttributeWeights& attributeWeights, int num) const {
    AttributeWeights candidates;
    for (const auto& entry : attributeWeights) {
        // Entries without a config row or with an unknown stat name are skipped instead of
        // throwing, so one such entry does not spoil the roll.
        auto index = entry.obj ? KeyIndex(entry.obj->ExtraStatus) : std::nullopt;
        if (index && (*this)[*index] != 0) {
            candidates.push_back(entry);
        }
    }
    ExtraStats rolled;
    if (candidates.empty()) {
        return rolled;
    }
    for (const auto& attribute :
         WeightedRandomizer<std::shared_ptr<const ItemExtraStatusConfig>>::From(candidates)
             .TakeN(num)) {
        // Dereferencing needs no check, because the filter above kept only entries whose name has
        // an index.
        std::size_t index = *KeyIndex(attribute->ExtraStatus);
        int value = (*this)[index];
        // A pool value of 25 has a limit of 8, so the reduction is 0 to 7 and the result 18 to 25.
        rolled[index] = value - RangeOfAttribute(value);
    }
    return rolled;
}

// Below 6, negative values included, the limit of 1 leaves 0 as the only result. Above 40 it is a
// fifth rounded up: 43 gives 9, so at most 8 is taken off.
int ExtraStats::RangeOfAttribute(int value) {
    int limit;
    if (value < 6) {
        limit = 1;
    } else if (value <= 10) {
        limit = 2;
    } else if (value <= 20) {
        limit = 5;
    } else if (value <= 30) {
        limit = 8;
    } else if (value <= 40) {
        limit = 10;
    } else {
        limit = engine::Mathf::CeilToInt(static_cast<float>(value) * 0.2f);
    }
    return engine::Random::Range(0, limit);
}

const std::vector<int>& LeveledExtraStats::GetVariable(std::string_view key) const {
    return this->*kArrayFields[IndexOrThrow(key)];
}

std::vector<int>& LeveledExtraStats::GetVariable(std::string_view key) {
    return this->*kArrayFields[IndexOrThrow(key)];
}

std::vector<int>& LeveledExtraStats::operator[](std::size_t index) {
    return this->*kArrayFields[index];
}

const std::vector<int>& LeveledExtraStats::operator[](std::size_t index) const {
    return this->*kArrayFields[index];
}

int LeveledExtraStats::GetLevelValue(const std::vector<int>& target, int level) {
    // For the array 5, 8, 12, level 1 reads 8 and level 7 reads 12.
    return ListExtensions::IndexOrLast(target, level);
}

ExtraStats LeveledExtraStats::GetExtraStatsByLevel(int level) const {
    ExtraStats stats;
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        stats[i] = ListExtensions::IndexOrLast(this->*kArrayFields[i], level);
    }
    return stats;
}

// Here the level is a count and not an index: a first element of 3 gives 12 at level 4 and 0 at
// level 0, where GetExtraStatsByLevel would read 3.
ExtraStats LeveledExtraStats::GetExtraStatsMultiplyByLevel(int level) const {
    ExtraStats stats;
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        int first = ListExtensions::IndexOrLast(this->*kArrayFields[i], 0);
        if (first != 0) {
            stats[i] = Percent::Product(first, level);
        }
    }
    return stats;
}

} // namespace vm
