// Which behaviour class each skill and status row of the content uses, and which rows nothing
// in play reaches: not a job's default skill or status, not in an enemy's skill list, not
// taught or used by an item, not given by a reached skill or status, not a break status.
// Then the AI classes: the floors that meet each (through the enemies, bosses, chest monsters
// and objects a level row places, its falling objects, its war fog, trap zones and town
// portal), the AI classes no floor meets, and the enemy rows with an AI that no floor places.
//
//   classes [DATABASE_DIR]   DATABASE_DIR: the folder of table files (content/database)
//
// Then every field of the skill, status, item, enemy and level rows: each field that switches a
// rule on, with the rows that use it and the floors (or the town) that bring them to a player,
// the fields every row sets, and the fields no rule reads.
//
// Exits 1 when a row names a class the game does not know, or when a rule field has no row that
// a floor or the town brings to a player; 0 otherwise.

#include "../support/ToolSupport.h"
#include "ContentFloors.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/KnownClasses.h"
#include "data/RuleFields.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Loads the content's tables as JSON and follows the references between their rows to find what
// play can reach. The main function gathers the skills and statuses named by enemies, items and
// adjustments, widens the statuses until nothing new turns up, and prints each row with its class
// and then the rows left over. ReportAIClasses does the same from the level rows for the AI
// classes. A table without a file reads as an empty array, so it adds no rows and stops nothing,
// except that a run without skill rows is given up.
json ReadTable(const fs::path& folder, const std::string& table) {
    const fs::path path = folder / (table + ".json");
    std::ifstream in(path);
    if (!in) {
        return json::array();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Accepts both forms a list may take, bare numbers and objects with the number under `key`: [3,
// {"SkillId": 7}] gives 3 and 7 for the key "SkillId". Other entries are skipped, and a value that
// is no list gives nothing. Duplicates are kept; the callers put the numbers into sets.
std::vector<int> Ids(const json& list, const char* key) {
    std::vector<int> ids;
    if (!list.is_array()) {
        return ids;
    }
    for (const json& entry : list) {
        if (entry.is_number_integer()) {
            ids.push_back(entry.get<int>());
        } else if (entry.is_object() && entry.contains(key)) {
            ids.push_back(entry[key].get<int>());
        }
    }
    return ids;
}

// A table indexed by its ID column. A row without an ID lands under 0, and a later row with the
// same ID replaces the earlier one.
struct Rows {
    std::map<int, json> byId;
    void Read(const json& table) {
        for (const json& row : table) {
            byId[row.value("ID", 0)] = row;
        }
    }
};

// The floors that meet each AI class; false when a row names an AI class the game lacks.
bool ReportAIClasses(const fs::path& folder) {
    std::map<int, std::string> aiOfRow;
    bool known = true;
    for (const char* table : {"Enemy", "EnemyTemplate"}) {
        for (const json& row : ReadTable(folder, table)) {
            const std::string ai = row.value("AI", "");
            if (ai.empty()) {
                continue;
            }
            if (!vm::IsKnownAIClass(ai)) {
                std::printf("ai row %d names the unknown class %s\n", row.value("ID", 0),
                            ai.c_str());
                known = false;
            }
            aiOfRow[row.value("ID", 0)] = ai;
        }
    }
    std::map<std::string, std::set<int>> floorsOf;
    std::set<int> placedRows;
    for (const json& level : ReadTable(folder, "Level")) {
        const int floor = level.value("Level", 0);
        std::vector<int> rows;
        for (const char* list :
             {"Enemy", "Boss", "ChestMonster", "SpeicalMonster", "CronerItem", "Decoration"}) {
            for (int id : Ids(level.value(list, json::array()), "EnemyId")) {
                rows.push_back(id);
            }
        }
        if (level.value("FallingTrapRate", 0) > 0) {
            floorsOf["TrapAI"].insert(floor);
            rows.push_back(level.value("FallingTrapObjectId", 0));
        }
        if (level.value("WarFogRate", 0) > 0) {
            floorsOf["WarFogAI"].insert(floor);
        }
        if (level.value("TownPortal", false)) {
            floorsOf["TownPortalAI"].insert(floor);
        }
        for (int id : rows) {
            placedRows.insert(id);
            auto it = aiOfRow.find(id);
            if (it != aiOfRow.end()) {
                floorsOf[it->second].insert(floor);
            }
        }
    }
    std::printf("ai classes and their floors:");
    int missing = 0;
    for (std::string_view cls : vm::KnownAIClasses()) {
        const std::string name(cls);
        if (floorsOf.count(name)) {
            std::printf("\n  ai %-18s floors %s", name.c_str(),
                        classes_tool::Ranges(floorsOf[name]).c_str());
        }
    }
    std::printf("\nai classes no floor meets:");
    for (std::string_view cls : vm::KnownAIClasses()) {
        // The bare base class is the summons' AI: summons are placed by skills, not by floors.
        if (!floorsOf.count(std::string(cls)) && cls != "EnemyAI") {
            std::printf(" %.*s", static_cast<int>(cls.size()), cls.data());
            ++missing;
        }
    }
    std::printf("%s\nai rows no floor places:", missing == 0 ? " none" : "");
    int unplaced = 0;
    for (const auto& [id, ai] : aiOfRow) {
        if (!placedRows.count(id)) {
            std::printf(" %d(%s)", id, ai.c_str());
            ++unplaced;
        }
    }
    std::printf("%s\n", unplaced == 0 ? " none" : "");
    return known;
}

// The row's English name (an enemy row has one name field), "" for none.
std::string RowName(const vm::DataManager& database, vm::RuleTable table, int id) {
    auto name = [](const auto& rows, int wanted) -> std::string {
        for (const auto& row : rows) {
            if (row.ID == wanted) {
                if constexpr (requires { row.NameEn; }) {
                    return row.NameEn;
                } else {
                    return row.Name;
                }
            }
        }
        return "";
    };
    switch (table) {
    case vm::RuleTable::Skill:
        return name(database.Skill, id);
    case vm::RuleTable::Status:
        return name(database.Status, id);
    case vm::RuleTable::Items:
        return name(database.Items, id);
    case vm::RuleTable::Enemy: {
        std::string found = name(database.Enemy, id);
        return found.empty() ? name(database.EnemyTemplate, id) : found;
    }
    case vm::RuleTable::Level:
        return name(database.Level, id);
    }
    return "";
}

// Every field of the covered tables: the fields that switch a rule on, each with the rows that
// use it and where those are met; then the fields every row sets and the ones no rule reads.
// False when a rule field has no row the floors or the town bring to a player.
bool ReportRuleFields(const fs::path& folder) {
    vm::DataManager database = vm::DataManager::FromJsonText(tool_support::MergeTables(folder));
    database.Build();
    const classes_tool::ContentFloors floors(database);
    std::vector<std::string> unused, unplaced;
    std::printf("rule fields, the rows that use each and where they are met:\n");
    for (const vm::RuleField& field : vm::RuleFields()) {
        const std::vector<int> rows = vm::RowsUsing(field, database);
        std::printf("  %s: %.*s\n", field.Name().c_str(), static_cast<int>(field.rule.size()),
                    field.rule.data());
        bool placed = false;
        for (int id : rows) {
            const classes_tool::Reach& reach = floors.Of(field.table(), id);
            placed = placed || reach.Any();
            std::printf("    %d %s: %s\n", id, RowName(database, field.table(), id).c_str(),
                        reach.Text().c_str());
        }
        if (rows.empty()) {
            std::printf("    no row\n");
            unused.push_back(field.Name());
        } else if (!placed) {
            unplaced.push_back(field.Name());
        }
    }
    auto list = [](const char* title, const std::vector<std::string>& names) {
        std::printf("%s:", title);
        for (const std::string& name : names) {
            std::printf(" %s", name.c_str());
        }
        std::printf("%s\n", names.empty() ? " none" : "");
    };
    list("rule fields no row uses", unused);
    list("rule fields no floor or town brings", unplaced);
    std::printf("fields every row sets:\n");
    for (const vm::EveryRowFields& group : vm::FieldsEveryRowSets()) {
        std::printf("  %.*s:", static_cast<int>(vm::RuleTableName(group.table).size()),
                    vm::RuleTableName(group.table).data());
        for (std::string_view name : group.fields) {
            std::printf(" %.*s", static_cast<int>(name.size()), name.data());
        }
        std::printf("\n");
    }
    std::printf("fields no rule reads:\n");
    for (const vm::UnreadField& field : vm::UnreadFields()) {
        const std::string_view table = vm::RuleTableName(field.table);
        std::printf("  %.*s.%.*s: %.*s\n", static_cast<int>(table.size()), table.data(),
                    static_cast<int>(field.field.size()), field.field.data(),
                    static_cast<int>(field.why.size()), field.why.data());
    }
    return unused.empty() && unplaced.empty();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("content/database");
    try {
        Rows skills, statuses;
        skills.Read(ReadTable(folder, "Skill"));
        statuses.Read(ReadTable(folder, "Status"));
        if (skills.byId.empty()) {
            std::cerr << "classes: no skill rows in " << folder << "\n";
            return 2;
        }
        std::set<int> skillRoots(vm::CharacterDynamicData::DefaultSkills.begin(),
                                 vm::CharacterDynamicData::DefaultSkills.end());
        std::set<int> statusRoots;
        for (const char* table : {"Enemy", "EnemyTemplate"}) {
            for (const json& row : ReadTable(folder, table)) {
                for (int id : Ids(row.value("Skills", json::array()), "SkillId")) {
                    skillRoots.insert(id);
                }
                if (row.contains("BreakStatus")) {
                    statusRoots.insert(row["BreakStatus"].get<int>());
                }
            }
        }
        for (const json& row : ReadTable(folder, "Items")) {
            if (row.contains("SkillID")) {
                skillRoots.insert(row["SkillID"].get<int>());
            }
            for (int id : Ids(row.value("SkillList", json::array()), "SkillId")) {
                skillRoots.insert(id);
            }
        }
        for (const json& row : ReadTable(folder, "AbilityAdjustment")) {
            for (int id : Ids(row.value("Status", json::array()), "StatusId")) {
                statusRoots.insert(id);
            }
        }
        // Statuses reached through reached skills, then through reached statuses.
        for (int id : skillRoots) {
            auto it = skills.byId.find(id);
            if (it == skills.byId.end()) {
                continue;
            }
            for (const char* list :
                 {"ActiveStatus", "CommonPhyStatus", "CommonMagStatus", "CommonStatus"}) {
                for (int s : Ids(it->second.value(list, json::array()), "StatusId")) {
                    statusRoots.insert(s);
                }
            }
            for (int s : Ids(it->second.value("PassiveStatus", json::array()), "StatusId")) {
                statusRoots.insert(s);
            }
        }
        std::vector<int> pending(statusRoots.begin(), statusRoots.end());
        while (!pending.empty()) {
            const int id = pending.back();
            pending.pop_back();
            auto it = statuses.byId.find(id);
            if (it == statuses.byId.end()) {
                continue;
            }
            for (const char* list : {"AttackEnhancementStatus", "CommonPhyStatus",
                                     "CommonMagStatus", "CommonStatus"}) {
                for (int s : Ids(it->second.value(list, json::array()), "StatusId")) {
                    if (statusRoots.insert(s).second) {
                        pending.push_back(s);
                    }
                }
            }
        }

        bool unknown = false;
        auto report = [&](const char* kind, const Rows& rows, const std::set<int>& reached,
                          bool (*known)(std::string_view)) {
            std::map<std::string, int> perClass;
            std::vector<int> unreached;
            for (const auto& [id, row] : rows.byId) {
                const std::string cls = row.value("Class", "");
                const bool isKnown = known(cls);
                unknown = unknown || !isKnown;
                std::printf("%s %d %-26s %s%s\n", kind, id, cls.c_str(),
                            row.value("NameEn", "").c_str(), isKnown ? "" : "  (unknown class)");
                ++perClass[cls];
                if (!reached.count(id)) {
                    unreached.push_back(id);
                }
            }
            std::printf("%s rows nothing reaches:", kind);
            for (int id : unreached) {
                std::printf(" %d", id);
            }
            std::printf("%s\n", unreached.empty() ? " none" : "");
            return perClass;
        };
        report("skill", skills, skillRoots, vm::IsKnownSkillClass);
        const auto statusClasses = report("status", statuses, statusRoots, vm::IsKnownStatusClass);
        std::printf("status classes without a row:");
        int missing = 0;
        for (std::string_view cls : vm::KnownStatusClasses()) {
            if (!statusClasses.count(std::string(cls))) {
                std::printf(" %.*s", static_cast<int>(cls.size()), cls.data());
                ++missing;
            }
        }
        std::printf("%s\n", missing == 0 ? " none" : "");
        const bool aiKnown = ReportAIClasses(folder);
        const bool fieldsUsed = ReportRuleFields(folder);
        return unknown || !aiKnown || !fieldsUsed ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << "classes: " << error.what() << "\n";
        return 2;
    }
}
