// The catalogue of the rule fields: every name in it is a key the row reader knows, every key
// the shipped tables use has its place in it, and each field counts exactly the rows that
// switch its rule on.

#include "data/RuleFields.h"

#include "data/DataManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;
using vm::RuleTable;

namespace {

// The keys the tooltip's one entry for the five factor labels stands for.
std::vector<std::string> Keys(std::string_view field) {
    if (field == "Factor1Name…Factor5Name") {
        return {"Factor1Name", "Factor2Name", "Factor3Name", "Factor4Name", "Factor5Name"};
    }
    return {std::string(field)};
}

// Every field the catalogue names, by table, and how often it is named there.
std::map<RuleTable, std::map<std::string, int>> Catalogued() {
    std::map<RuleTable, std::map<std::string, int>> names;
    for (const vm::RuleField& field : vm::RuleFields()) {
        // The factor labels are one field, counted by its plain entry.
        if (!field.value.empty()) {
            continue;
        }
        for (const std::string& key : Keys(field.field)) {
            names[field.table()][key] += 1;
        }
    }
    for (const vm::EveryRowFields& group : vm::FieldsEveryRowSets()) {
        for (std::string_view key : group.fields) {
            names[group.table][std::string(key)] += 1;
        }
    }
    for (const vm::UnreadField& field : vm::UnreadFields()) {
        names[field.table][std::string(field.field)] += 1;
    }
    return names;
}

// The JSON tables of each covered table.
const std::map<RuleTable, std::vector<const char*>> TablesOf = {
    {RuleTable::Skill, {"Skill"}}, {RuleTable::Status, {"Status"}},
    {RuleTable::Items, {"Items"}}, {RuleTable::Enemy, {"Enemy", "EnemyTemplate"}},
    {RuleTable::Level, {"Level"}},
};

TEST(RuleFields, EveryNameIsAKeyTheRowReaderKnows) {
    // A row of every catalogued key, each null (read as absent): the reader refuses a key it
    // does not name, so a misspelt entry fails here.
    json document = json::object();
    for (const auto& [table, names] : Catalogued()) {
        json row = json::object();
        for (const auto& [name, count] : names) {
            row[name] = nullptr;
        }
        for (const char* name : TablesOf.at(table)) {
            document[name] = json::array({row});
        }
    }
    EXPECT_NO_THROW(vm::DataManager::FromJson(document, vm::DataManager::UnknownKeys::Refuse));
}

TEST(RuleFields, EveryKeyOfTheShippedTablesHasExactlyOnePlace) {
    const auto names = Catalogued();
    for (const auto& [table, fields] : names) {
        for (const auto& [name, count] : fields) {
            EXPECT_EQ(count, 1) << vm::RuleTableName(table) << "." << name;
        }
    }
    const std::filesystem::path folder =
        std::filesystem::path(VM_SOURCE_DIR) / "content" / "database";
    for (const auto& [table, files] : TablesOf) {
        for (const char* file : files) {
            std::ifstream in(folder / (std::string(file) + ".json"));
            ASSERT_TRUE(in) << file;
            std::set<std::string> keys;
            for (const json& row : json::parse(in)) {
                for (const auto& item : row.items()) {
                    keys.insert(item.key());
                }
            }
            for (const std::string& key : keys) {
                EXPECT_TRUE(names.at(table).contains(key)) << file << "." << key;
            }
        }
    }
}

TEST(RuleFields, EachFieldCountsTheRowsThatSwitchItsRuleOn) {
    struct Case {
        const char* field;
        json document;
        std::vector<int> rows;
    };
    const std::vector<Case> cases = {
        {"Skill.PassiveStatus",
         {{"Skill", {{{"ID", 1}, {"PassiveStatus", {30019}}}, {{"ID", 2}}}}},
         {1}},
        // The rule is a skill that leaves the turn open.
        {"Skill.EndTurn",
         {{"Skill", {{{"ID", 1}, {"EndTurn", true}}, {{"ID", 2}, {"EndTurn", false}}}}},
         {2}},
        {"Skill.BreakValue",
         {{"Skill", {{{"ID", 1}, {"BreakValue", {0}}}, {{"ID", 2}, {"BreakValue", {0, 2}}}}}},
         {2}},
        {"Skill.Factor1Name…Factor5Name",
         {{"Skill",
           {{{"ID", 1}, {"Factor5Name", "HPRecover"}},
            {{"ID", 2}},
            {{"ID", 3}, {"Factor3Name", "IncreaseHitPct"}}}}},
         {1, 3}},
        {"Skill.Factor1Name…Factor5Name \"IncreaseHitPct\"",
         {{"Skill",
           {{{"ID", 1}, {"Factor1Name", "IncreaseHitPct"}},
            {{"ID", 2}, {"Factor3Name", "HPRecover"}}}}},
         {1}},
        {"Status.ExtraStats",
         {{"Status",
           {{{"ID", 1}, {"ExtraStats", {{"ExtraHit", {0}}}}},
            {{"ID", 2}, {"ExtraStats", {{"ExtraHit", {0, 3}}}}}}}},
         {2}},
        // A one-letter effect counts as none.
        {"Status.AttackEffect",
         {{"Status", {{{"ID", 1}, {"AttackEffect", "x"}}, {{"ID", 2}, {"AttackEffect", "FX/Y"}}}}},
         {2}},
        {"Status.Invisible",
         {{"Status", {{{"ID", 1}, {"Invisible", true}}, {{"ID", 2}, {"SkipMove", true}}}}},
         {1}},
        // Both enemy tables, the Enemy rows first.
        {"Enemy.Skills",
         {{"EnemyTemplate", {{{"ID", 60001}, {"Skills", {{{"SkillId", 20001}}}}}, {{"ID", 60002}}}},
          {"Enemy", {{{"ID", 10005}, {"Skills", {{{"SkillId", 20001}}}}}}}},
         {10005, 60001}},
        {"Enemy.Treasure",
         {{"Enemy",
           {{{"ID", 10001}, {"Treasure", {{"Gold", 0}, {"Exp", 0}}}},
            {{"ID", 10002}, {"Treasure", {{"Gold", 3}}}}}}},
         {10002}},
        {"Items.CoreStats",
         {{"Items", {{{"ID", 1}, {"CoreStats", {{"ExtraPhyAtk", 4}}}}, {{"ID", 2}}}}},
         {1}},
        {"Level.TownPortal",
         {{"Level", {{{"ID", 1}, {"TownPortal", true}}, {{"ID", 2}, {"TownPortal", false}}}}},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto fields = vm::RuleFields();
        const auto it = std::find_if(fields.begin(), fields.end(),
                                     [&](const vm::RuleField& f) { return f.Name() == c.field; });
        ASSERT_NE(it, fields.end());
        const vm::DataManager database = vm::DataManager::FromJson(c.document);
        EXPECT_EQ(vm::RowsUsing(*it, database), c.rows);
    }
}

} // namespace
