/*
 * Makes JSON documents for a small game database and turns such a document into a DataManager. The
 * documents are plain values, so a test can change one before it passes it to BuildDatabase. The
 * spell-book row names skill ids from the minimal Skill table, so a change to those ids has to be
 * made in both places.
 */
#include "support/TestDatabase.h"

namespace testing_support {

nlohmann::json MinimalDatabaseJson() {
    using nlohmann::json;
    json grades = json::array();
    // Grades are numbered from 0 to 4, while the job ids below run from 1 to 3.
    for (int grade = 0; grade < 5; ++grade) {
        grades.push_back({{"Grade", grade}, {"MinRange", 100}, {"MaxRange", 101}});
    }
    json jobs = json::array();
    for (int job = 1; job <= 3; ++job) {
        jobs.push_back({{"JobID", job}, {"MaxHP", 100}});
    }
    // The json library reads a braced list as an object when each element is a pair that starts
    // with a string, so the row lists are spelled json::array to stay arrays even with a single
    // row. The three jobs share this table.
    json levelTable = json::array({{{"Level", 1}, {"Str", 10}}, {{"Level", 2}, {"Str", 12}}});
    json matrix = json::array({{{"Stats", "Str"}, {"PhyAtkSword", 250}}});
    return json{
        {"Skill", json::array({{{"ID", 20001}, {"Class", "NormalAttack"}, {"Active", true}},
                               {{"ID", 20003}, {"Class", "BowAttack"}, {"Active", true}},
                               {{"ID", 20011}, {"Class", "ElectroShoot"}, {"Active", true}},
                               {{"ID", 20059}, {"Class", "InteractAction"}, {"Active", true}}})},
        {"Items",
         json::array(
             {{{"ID", 50100}, {"ItemTypeValue", 1}, {"ItemSubTypeValue", 100}, {"Equipable", true}},
              {{"ID", 50009}, {"ItemTypeValue", 1}, {"ItemSubTypeValue", 102}, {"Equipable", true}},
              {{"ID", 52000}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 800}},
              {{"ID", 54005}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 804}}})},
        {"Status", json::array()},
        {"Exp", json::array({100, 300, 600})},
        {"Level", json::array({{{"ID", 40001},
                                {"Level", 1},
                                {"MapType", "Crypt"},
                                {"RoomWidth", 10},
                                {"RoomHeight", 10},
                                {"CorridorLengthMin", 1},
                                {"CorridorLengthMax", 3},
                                {"CorridorWidth", 1},
                                {"CriticalPathDepth", 3}}})},
        {"Shop", json::array({{{"ID", 70004}, {"Active", true}, {"Value", 2}}})},
        {"CharacterFighter", levelTable},
        {"CharacterMage", levelTable},
        {"CharacterArcher", levelTable},
        {"FightStatsMatrix", matrix},
        {"MageStatsMatrix", matrix},
        {"ArcherStatsMatrix", matrix},
        {"AbilityAdjustment", jobs},
        {"ItemGrade", grades},
    };
}

vm::DataManager BuildDatabase(const nlohmann::json& document) {
    vm::DataManager database = vm::DataManager::FromJson(document);
    database.Build();
    return database;
}

// The row is not part of the minimal document: a test that wants the book adds it to "Items"
// before the build.
nlohmann::json SpellBookItemJson() {
    using nlohmann::json;
    json skills = json::array();
    for (int id : {20001, 20003, 20011, 20059}) {
        skills.push_back({{"SkillId", id}, {"Weight", 10}});
    }
    return {{"ID", 53301}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 802}, {"SkillList", skills}};
}

} // namespace testing_support
