#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vm {

class DataManager;
struct EnemyConfigData;
struct ItemConfigData;
struct LevelConfigData;
struct SkillConfigData;
struct StatusConfigData;

// Which field of a database row turns a rule of the game on for that row, and which rows of
// the content do so: a rule the data can express but no row uses is a rule no player meets, and
// the content tools and the scripted player's coverage report name it. Only the tables whose
// rows the floors place one by one are covered; the enemy rows are the Enemy and EnemyTemplate
// tables together, one record with one id range each.
enum class RuleTable { Skill, Status, Items, Enemy, Level };

std::string_view RuleTableName(RuleTable table);

// A field whose value switches a rule on for its row (a flag, a list, a name, a count above 0).
struct RuleField {
    using SkillUse = bool (*)(const SkillConfigData&);
    using StatusUse = bool (*)(const StatusConfigData&);
    using ItemUse = bool (*)(const ItemConfigData&);
    using EnemyUse = bool (*)(const EnemyConfigData&);
    using LevelUse = bool (*)(const LevelConfigData&);
    // In the order of RuleTable.
    using Uses = std::variant<SkillUse, StatusUse, ItemUse, EnemyUse, LevelUse>;

    // The key as the table files spell it; the tooltip's five factor labels share one entry,
    // since one rule reads the five alike.
    std::string_view field;
    // The text a row must name there for the entry to count it (a factor label the texts keep
    // for one skill family); empty when any use counts.
    std::string_view value;
    // What the game does with it, in a few words.
    std::string_view rule;
    // True when the row uses the field.
    Uses uses;

    RuleTable table() const { return static_cast<RuleTable>(uses.index()); }
    // "Skill.PassiveStatus", or `Skill.Factor1Name…Factor5Name "HealBaseOnIntPct"`.
    std::string Name() const;
};

std::span<const RuleField> RuleFields();

// The ids of the rows of `database` that use `field`, in table order (the Enemy table's rows
// before the EnemyTemplate table's). The skill table holds only its active rows.
std::vector<int> RowsUsing(const RuleField& field, const DataManager& database);

// The fields every row's rules read whatever their value (its id, class and texts, its numbers):
// a 0 there is a value, not a rule switched off.
struct EveryRowFields {
    RuleTable table;
    std::span<const std::string_view> fields;
};
std::span<const EveryRowFields> FieldsEveryRowSets();

// The fields of the covered tables that no rule of the game reads, and why.
struct UnreadField {
    RuleTable table;
    std::string_view field;
    std::string_view why;
};
std::span<const UnreadField> UnreadFields();

} // namespace vm
