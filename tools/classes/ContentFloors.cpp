/*
 * Works out where content rows can be met, in two stages. The constructor first seeds a map, keyed
 * by table and row ID, with the rows the town gives and the rows each level places on its floors.
 * Spread then passes those places on from row to row, from an enemy to its loot or from a skill to
 * what it calls, until a whole pass adds nothing. Reach::Add drives this, since its result tells
 * whether anything grew. Lookups through Of are complete once the constructor returns.
 */
#include "ContentFloors.h"

#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "foundation/Global.h"

#include <string_view>
#include <vector>

namespace classes_tool {

using vm::RuleTable;

namespace {

// The rows a skill of a calling class puts on the grid, by the factor that names them.
struct CalledRows {
    std::string_view skillClass;
    int factor;
    RuleTable table;
};
// A class may stand here more than once: DelayedTrigger leads to enemy rows through factor 4 and
// to skill rows through factor 3.
constexpr CalledRows Called[] = {
    {"SummonMinion", 3, RuleTable::Enemy},
    {"Summon", 3, RuleTable::Enemy},
    {"IceWall", 3, RuleTable::Enemy},
    {"FireWall", 3, RuleTable::Enemy},
    {"Trap", 4, RuleTable::Enemy},
    {"DelayedTrigger", 4, RuleTable::Enemy},
    // The skill its trigger object fires.
    {"DelayedTrigger", 3, RuleTable::Skill},
};

// Returns a reference into the row, so the row must outlive its use. Any number outside 1 to 4
// gives Factor5.
const std::vector<int>& Factor(const vm::SkillConfigData& row, int factor) {
    switch (factor) {
    case 1:
        return row.Factor1;
    case 2:
        return row.Factor2;
    case 3:
        return row.Factor3;
    case 4:
        return row.Factor4;
    default:
        return row.Factor5;
    }
}

// The game's fixed rows: the box a room's treasure is, the monster such a box may be, the
// weapons and the tonics a new hero is given, and the stone of the way home that a level may
// hide in one of its objects.
constexpr int TreasureBox = 10001;
constexpr int ChestMonsterTemplate = 60010;
constexpr int StartingKit[] = {50100, 50009, 52000};

} // namespace

// Relies on the set being sorted and free of duplicates. For 1, 2, 3, 5 the inner loop moves last
// to 3 and stops at 5, giving "1-3"; 5 then starts a run of its own, and the text is "1-3 5".
std::string Ranges(const std::set<int>& floors) {
    std::string text;
    for (auto it = floors.begin(); it != floors.end();) {
        const int first = *it;
        int last = first;
        while (++it != floors.end() && *it == last + 1) {
            last = *it;
        }
        text += (text.empty() ? "" : " ") + std::to_string(first);
        if (last != first) {
            text += "-" + std::to_string(last);
        }
    }
    return text.empty() ? "none" : text;
}

std::string Reach::Text() const {
    if (!Any()) {
        return "nowhere";
    }
    std::string text = town ? "town" : "";
    if (!floors.empty()) {
        text += (text.empty() ? "floors " : ", floors ") + Ranges(floors);
    }
    return text;
}

// Floors are only ever inserted, so comparing sizes is enough to see a change: adding {2, 3} to
// {1, 2} grows the set from 2 to 3, while adding {2} leaves it alone and returns false.
bool Reach::Add(const Reach& other) {
    const std::size_t before = floors.size();
    const bool wasTown = town;
    floors.insert(other.floors.begin(), other.floors.end());
    town = town || other.town;
    return floors.size() != before || town != wasTown;
}

ContentFloors::ContentFloors(const vm::DataManager& database) {
    Reach fromTown;
    fromTown.town = true;
    for (int id : vm::CharacterDynamicData::DefaultSkills) {
        At(RuleTable::Skill, id).Add(fromTown);
    }
    for (const auto& job : database.AbilityAdjustment) {
        for (int id : job.Skill) {
            At(RuleTable::Skill, id).Add(fromTown);
        }
        for (int id : job.Status) {
            At(RuleTable::Status, id).Add(fromTown);
        }
        for (int id : job.Items) {
            At(RuleTable::Items, id).Add(fromTown);
        }
    }
    for (int id : StartingKit) {
        At(RuleTable::Items, id).Add(fromTown);
    }
    for (const auto& row : database.Shop) {
        // An ItemId of 0 stands for no item and must not get an entry.
        if (row.ItemId != 0) {
            At(RuleTable::Items, row.ItemId).Add(fromTown);
        }
    }
    // The level rows, sorted by their first floor: each serves the floors up to the next one's.
    const auto& levels = database.Level;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const vm::LevelConfigData& level = levels[i];
        Reach here;
        // With rows at levels 1 and 11, the first serves floors 1 to 10. The last row has no
        // successor to bound it, so it counts for its own floor only. If two rows share a level,
        // the earlier one gets no floors.
        const int last = i + 1 < levels.size() ? levels[i + 1].Level - 1 : level.Level;
        for (int floor = level.Level; floor <= last; ++floor) {
            here.floors.insert(floor);
        }
        At(RuleTable::Level, level.ID).Add(here);
        for (const auto* list :
             {&level.Enemy, &level.CronerItem, &level.Boss, &level.SpeicalMonster}) {
            for (const vm::EnemyWeight& entry : *list) {
                At(RuleTable::Enemy, entry.EnemyId).Add(here);
                // A scaled template adds the loot of its enemy level to its own.
                if (entry.Type == vm::EnemyWeight::EnemyDataType::Template) {
                    // The scaled loot depends on the level entry, not on the template row, so it
                    // is placed here; Spread sees only the template's own drops.
                    for (const auto& scale : database.EnemyLevel) {
                        if (scale.Level == entry.Level) {
                            for (const vm::DropRate& drop : scale.DropRates) {
                                At(RuleTable::Items, drop.ItemId).Add(here);
                            }
                        }
                    }
                }
            }
        }
        for (const vm::ItemWeight& book : level.Books) {
            At(RuleTable::Items, book.ItemId).Add(here);
        }
        At(RuleTable::Items, vm::Global::RecallItemID).Add(here);
        if (level.FallingTrapRate > 0) {
            At(RuleTable::Enemy, level.FallingTrapObjectId).Add(here);
        }
        if (level.TreasureRate > 0) {
            At(RuleTable::Enemy, TreasureBox).Add(here);
            // Nested because a chest monster takes the place of a treasure box: without treasure
            // on the level its rate has no effect.
            if (level.ChestMonsterRate > 0) {
                At(RuleTable::Enemy, ChestMonsterTemplate).Add(here);
            }
        }
    }
    // Has to come after all the seeding above, since a row placed later would not pass its places
    // on.
    Spread(database);
}

void ContentFloors::Spread(const vm::DataManager& database) {
    bool changed = true;
    // One pass may not be enough. If an enemy's skill summons a second enemy, that enemy is
    // reached only after the enemy tables were read, so its own skills wait for the next pass. The
    // loop ends even when rows call each other in a circle, because places are only added and the
    // floors are limited to those seeded.
    while (changed) {
        changed = false;
        auto carry = [&](RuleTable table, int id, const Reach& from) {
            if (id != 0 && from.Any()) {
                // Add must stand to the left of ||: the other way round, it would be skipped for
                // the rest of the pass after the first change.
                changed = At(table, id).Add(from) || changed;
            }
        };
        // Both tables share the RuleTable::Enemy key, so an ID is looked up the same way whichever
        // table holds it.
        for (const auto* enemies : {&database.Enemy, &database.EnemyTemplate}) {
            for (const auto& row : *enemies) {
                const Reach from = Of(RuleTable::Enemy, row.ID);
                for (const vm::SkillWeight& skill : row.Skills) {
                    carry(RuleTable::Skill, skill.SkillId, from);
                }
                for (const vm::DropRate& drop : row.DropRates) {
                    carry(RuleTable::Items, drop.ItemId, from);
                }
                carry(RuleTable::Status, row.BreakStatus, from);
            }
        }
        for (const auto& row : database.Items) {
            const Reach from = Of(RuleTable::Items, row.ID);
            carry(RuleTable::Skill, row.SkillID, from);
            for (const vm::SkillWeight& skill : row.SkillList) {
                carry(RuleTable::Skill, skill.SkillId, from);
            }
        }
        for (const auto& row : database.Skill) {
            // A copy, because a DelayedTrigger skill may name itself, and Add would then insert a
            // set into itself.
            const Reach from = Of(RuleTable::Skill, row.ID);
            for (const vm::StatusChance& status : row.ActiveStatus) {
                carry(RuleTable::Status, status.StatusId, from);
            }
            for (int status : row.PassiveStatus) {
                carry(RuleTable::Status, status, from);
            }
            // No early exit after a match, as a class can have several entries.
            for (const CalledRows& called : Called) {
                if (row.Class == called.skillClass) {
                    for (int id : Factor(row, called.factor)) {
                        carry(called.table, id, from);
                    }
                }
            }
        }
    }
}

// Uses find, unlike At, so asking about an unplaced row adds no entry. The reference for a placed
// row is valid as long as this object lives.
const Reach& ContentFloors::Of(RuleTable table, int id) const {
    static const Reach nowhere;
    auto it = reach_.find({table, id});
    return it != reach_.end() ? it->second : nowhere;
}

} // namespace classes_tool
