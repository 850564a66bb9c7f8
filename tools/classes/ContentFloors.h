#pragma once

// Where each row of the content can be met: on the floors whose level rows place it (directly,
// or through what is placed there: an enemy's skills, loot and break status, an item's skills, a
// skill's statuses and the objects and allies it calls), or from the town, for what the hero
// starts with and the shop sells, which is met on whatever floor the hero carries it to.

#include "data/RuleFields.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace vm {
class DataManager;
}

namespace classes_tool {

struct Reach {
    // Floors counted from 1, as the level rows number them.
    std::set<int> floors;
    bool town = false;

    bool Any() const { return town || !floors.empty(); }
    // "town, floors 1-10 12", "floors 11-23" or "nowhere".
    std::string Text() const;
    // True when `other` added anything.
    bool Add(const Reach& other);
};

// "1-10 12 14-15".
std::string Ranges(const std::set<int>& floors);

class ContentFloors {
public:
    explicit ContentFloors(const vm::DataManager& database);

    // Nowhere for a row the content never places.
    const Reach& Of(vm::RuleTable table, int id) const;

private:
    Reach& At(vm::RuleTable table, int id) { return reach_[{table, id}]; }
    // Spreads what each placed row brings along until nothing changes.
    void Spread(const vm::DataManager& database);

    std::map<std::pair<vm::RuleTable, int>, Reach> reach_;
};

} // namespace classes_tool
