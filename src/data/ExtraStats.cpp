#include "data/ExtraStats.h"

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

static_assert(std::size(kValueFields) == ExtraStats::KeyCount);
static_assert(std::size(kArrayFields) == ExtraStats::KeyCount);

std::size_t IndexOrThrow(std::string_view key) {
    auto index = ExtraStats::KeyIndex(key);
    if (!index) {
        throw UnknownStatKeyError("Unknown stat key '" + std::string(key) + "'");
    }
    return *index;
}

// 32-bit sums that wrap like the game's integers instead of overflowing into undefined results.
int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrappingMultiply(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

} // namespace

std::optional<std::size_t> ExtraStats::KeyIndex(std::string_view key) {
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

int& ExtraStats::operator[](std::size_t index) {
    return this->*kValueFields[index];
}

int ExtraStats::operator[](std::size_t index) const {
    return this->*kValueFields[index];
}

void ExtraStats::Add(const ExtraStats& other) {
    for (auto field : kValueFields) {
        this->*field = WrappingAdd(this->*field, other.*field);
    }
}

void ExtraStats::Add(const ExtraStats* other) {
    if (other != nullptr) {
        Add(*other);
    }
}

void ExtraStats::Remove(const ExtraStats& other) {
    for (auto field : kValueFields) {
        this->*field = WrappingAdd(this->*field, WrappingMultiply(other.*field, -1));
    }
}

void ExtraStats::Remove(const ExtraStats* other) {
    if (other != nullptr) {
        Remove(*other);
    }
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
    return ListExtensions::IndexOrLast(target, level);
}

ExtraStats LeveledExtraStats::GetExtraStatsByLevel(int level) const {
    ExtraStats stats;
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        stats[i] = ListExtensions::IndexOrLast(this->*kArrayFields[i], level);
    }
    return stats;
}

ExtraStats LeveledExtraStats::GetExtraStatsMultiplyByLevel(int level) const {
    ExtraStats stats;
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        int first = ListExtensions::IndexOrLast(this->*kArrayFields[i], 0);
        if (first != 0) {
            stats[i] = WrappingMultiply(first, level);
        }
    }
    return stats;
}

} // namespace vm
