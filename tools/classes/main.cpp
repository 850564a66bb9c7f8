// Which behaviour class each skill and status row of the content uses, and which rows nothing
// in play reaches: not a job's default skill or status, not in an enemy's skill list, not
// taught or used by an item, not given by a reached skill or status, not a break status.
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

struct Rows {
    std::map<int, json> byId;
    void Read(const json& table) {
        for (const json& row : table) {
            byId[row.value("ID", 0)] = row;
        }
    }
};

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
        return unknown ? 1 : 0;
    } catch (const std::exception& error) {
        std::cerr << "classes: " << error.what() << "\n";
        return 2;
    }
}
