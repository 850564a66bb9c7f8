// Which behaviour class each skill and status row of the content uses, and which rows nothing
// in play reaches: not a job's default skill or status, not in an enemy's skill list, not
// taught or used by an item, not given by a reached skill or status, not a break status.
// Then the AI classes: the floors that meet each (through the enemies, bosses, chest monsters
// and objects a level row places, its falling objects, its war fog, trap zones and town
// portal), the AI classes no floor meets, and the enemy rows with an AI that no floor places.
//
//   classes [DATABASE_DIR]   DATABASE_DIR: the folder of table files (content/database)
//
// Exits 1 when a row names a class the game does not know, 0 otherwise.

#include "data/CharacterDynamicData.h"
#include "data/KnownClasses.h"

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

// "1-10 12 14-15".
std::string Ranges(const std::set<int>& floors) {
    std::string text;
    // The inner loop moves the iterator past each run of consecutive floors, which is why the
    // header has no step. For 1, 2, 3 and 5, `last` climbs from 1 to 3 and gives "1-3"; the next
    // round starts at 5 and gives "1-3 5".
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

// The floors that meet each AI class; false when a row names an AI class the game lacks.
bool ReportAIClasses(const fs::path& folder) {
    // Both enemy tables share this one map, so where they use the same ID the row of
    // EnemyTemplate, read second, decides. Rows without an AI are left out and thus are not listed
    // as unplaced either.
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
            // A row with an unknown class is recorded all the same, so it can still be listed
            // among the rows no floor places.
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
        // The floor is credited to the class directly, and the falling object's row counts as
        // placed besides, so that it is not listed as unplaced.
        if (level.value("FallingTrapRate", 0) > 0) {
            floorsOf["TrapAI"].insert(floor);
            rows.push_back(level.value("FallingTrapObjectId", 0));
        }
        // War fog and the town portal are switched on by the level row without naming an enemy
        // row, so their classes are credited by name.
        if (level.value("WarFogRate", 0) > 0) {
            floorsOf["WarFogAI"].insert(floor);
        }
        if (level.value("TownPortal", false)) {
            floorsOf["TownPortalAI"].insert(floor);
        }
        for (int id : rows) {
            placedRows.insert(id);
            // Looked up with find, because many placed rows may have no AI and indexing the map
            // would add an empty name for each of them.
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
        // Asked before the map is indexed, since indexing a class that no floor meets would add it
        // with an empty set and hide it from the list of missing classes below.
        if (floorsOf.count(name)) {
            std::printf("\n  ai %-18s floors %s", name.c_str(), Ranges(floorsOf[name]).c_str());
        }
    }
    std::printf("\nai classes no floor meets:");
    for (std::string_view cls : vm::KnownAIClasses()) {
        // The bare base class is the summons' AI: summons are placed by skills, not by floors.
        if (!floorsOf.count(std::string(cls)) && cls != "EnemyAI") {
            // A string_view need not end in a zero byte, so its length is passed along with the
            // pointer.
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

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("content/database");
    try {
        Rows skills, statuses;
        skills.Read(ReadTable(folder, "Skill"));
        statuses.Read(ReadTable(folder, "Status"));
        // A wrong folder shows up here, as its missing files read as empty tables. The code 2
        // means that no report could be made, apart from the 1 for an unknown class.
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
            // An ID may be named somewhere and have no row; it then leads nowhere and is passed
            // over.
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
        // A work list of statuses whose own lists are still to be followed. It starts with every
        // status reached so far and is used up from the back; the order does not change the
        // result, which is a set.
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
                    // Only a status that is new to the set is queued, so each is followed once and
                    // circles come to an end: if 5 gives 8 and 8 gives 5, starting from 5 queues
                    // 8, then 5 is refused and the list runs empty.
                    if (statusRoots.insert(s).second) {
                        pending.push_back(s);
                    }
                }
            }
        }

        // Shared by both calls of `report` and never set back, so one unknown class among the
        // skills or the statuses decides the exit code.
        bool unknown = false;
        auto report = [&](const char* kind, const Rows& rows, const std::set<int>& reached,
                          bool (*known)(std::string_view)) {
            // The count per class is what the function returns. The skill call drops it; the
            // status call uses it to find known classes that no row names.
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
        // Called on a line of its own so that its report is printed in any case; placed inside the
        // condition below, it would be skipped once `unknown` is true.
        const bool aiKnown = ReportAIClasses(folder);
        return unknown || !aiKnown ? 1 : 0;
    } catch (const std::exception& error) {
        // A table that cannot be parsed, or a field of the wrong type, ends up here. What was
        // printed before stays on stdout, so a partial report has to be told from a full one by
        // the exit code.
        std::cerr << "classes: " << error.what() << "\n";
        return 2;
    }
}
