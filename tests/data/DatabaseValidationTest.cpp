/*
 * Builds game databases from JSON and checks that bad content is refused with an error that names
 * its exact place. The validation tests start from one minimal valid document, edit it in memory,
 * and pass it through FromJson and then Build, where the check runs and throws DatabaseError. The
 * packaged tests instead decrypt the database shipped in the asset directory, which needs a cipher
 * and a resource root set beforehand. The resource check, cipher and root are shared by the whole
 * process, so the tests that set them also put them back.
 */
#include "BuildSettings.h"
#include "data/AESUtils.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "engine/Resources.h"
#include "platform/OpenSslCipher.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using testing_support::MinimalDatabaseJson;
using vm::DatabaseError;
using vm::DataManager;

namespace {

// One way to break the minimal document, and the place the error must report. An empty row or
// field means the fault belongs to the table as a whole, such as a required row that is absent.
// The change receives a fresh copy, so it needs to make only the one edit that matters.
struct Case {
    const char* what;
    std::function<void(json&)> change;
    std::string table, row, field;
};

// The smallest enemy row that gets past the Prefab check, so that a case can add a single fault of
// its own. EnemyTemplate rows take the same shape.
json Enemy(int id) {
    return {{"ID", id}, {"Prefab", "Goblin"}};
}

} // namespace

// The baseline for the tests below: if this document failed by itself, an error from an edited
// copy would prove nothing about the edit.
TEST(DatabaseValidation, TheMinimalDatabasePasses) {
    EXPECT_NO_THROW(testing_support::BuildDatabase(MinimalDatabaseJson()));
}

TEST(DatabaseValidation, TheFirstBadReferenceNamesTableRowAndField) {
    // Rows are named by their ID as text where they have one. List elements in the field are
    // counted from 0, so the second entry of CounterStatus is CounterStatus[1].
    const Case cases[] = {
        {"a skill applies a status that does not exist",
         [](json& d) {
             // The outer json::array matters: nlohmann turns a brace list made only of
             // string-keyed pairs into an object, and the call states that a list is meant. The
             // element is an object, so the expected field goes through the index to the key
             // inside it.
             d["Skill"][0]["ActiveStatus"] = json::array({{{"StatusId", 30099}}});
         },
         "Skill", "20001", "ActiveStatus[0].StatusId"},
        {"an unknown skill class", [](json& d) { d["Skill"][1]["Class"] = "bowattack"; }, "Skill",
         "20003", "Class"},
        {"an unknown status class",
         [](json& d) {
             d["Status"] = json::array({{{"ID", 30001}, {"Class", "GreenZone"}}});
         },
         "Status", "30001", "Class"},
        {"a status counters a missing status",
         [](json& d) {
             // The first entry is the status's own ID and resolves, so only 30002 is missing. That
             // is why index 1 is expected: a reference to the row itself must not be reported.
             d["Status"] = json::array(
                 {{{"ID", 30001}, {"Class", "Stun"}, {"CounterStatus", {30001, 30002}}}});
         },
         "Status", "30001", "CounterStatus[1]"},
        {"a turn phase out of range",
         [](json& d) {
             // The braces around 7 make an array of one number, hence the [0] in the expected
             // field.
             d["Status"] = json::array({{{"ID", 30001}, {"Class", "Stun"}, {"TriggerPhase", {7}}}});
         },
         "Status", "30001", "TriggerPhase[0]"},
        {"a scroll casts a missing skill", [](json& d) { d["Items"][3]["SkillID"] = 20700; },
         "Items", "54005", "SkillID"},
        {"a book offers a missing skill",
         [](json& d) {
             // Skill 20001 exists in the minimal document, so the check has to pass over the first
             // offer and stop at the second.
             d["Items"][3]["SkillList"] = json::array({{{"SkillId", 20001}}, {{"SkillId", 2}}});
         },
         "Items", "54005", "SkillList[1].SkillId"},
        {"an unknown item kind", [](json& d) { d["Items"][0]["ItemSubTypeValue"] = 999; }, "Items",
         "50100", "ItemSubTypeValue"},
        {"an enemy drops a missing item",
         [](json& d) {
             json e = Enemy(10001);
             e["DropRates"] = json::array({{{"ItemId", 59999}, {"Rate", 5}}});
             d["Enemy"] = json::array({e});
         },
         "Enemy", "10001", "DropRates[0].ItemId"},
        {"an enemy drops equipment without grade weights",
         [](json& d) {
             json e = Enemy(10001);
             // Item 50100 exists, so the drop reference itself is good. The fault is the enemy's
             // lack of grade weights, so the error names ItemGrades and not DropRates[0].
             e["DropRates"] = json::array({{{"ItemId", 50100}, {"Rate", 5}}});
             d["Enemy"] = json::array({e});
         },
         "Enemy", "10001", "ItemGrades"},
        {"an enemy without an object template",
         [](json& d) {
             // Written out by hand because Enemy() would supply the Prefab that this case leaves
             // out.
             d["Enemy"] = json::array({{{"ID", 10002}}});
         },
         "Enemy", "10002", "Prefab"},
        {"an enemy names an AI class the game lacks",
         [](json& d) {
             json e = Enemy(10001);
             e["AI"] = "SleepyAI";
             d["Enemy"] = json::array({e});
         },
         "Enemy", "10001", "AI"},
        {"a template breaks into a missing status",
         [](json& d) {
             json e = Enemy(60001);
             e["BreakStatus"] = 30003;
             d["EnemyTemplate"] = json::array({e});
         },
         "EnemyTemplate", "60001", "BreakStatus"},
        {"a level lists a missing template",
         [](json& d) {
             // No template 60001 has been added here, so the reference fails at EnemyId. The next
             // case adds that template, which lets the check get as far as the level number.
             d["Level"][0]["Enemy"] =
                 json::array({{{"EnemyId", 60001}, {"Type", 1}, {"Level", 1}}});
         },
         "Level", "40001", "Enemy[0].EnemyId"},
        {"a level lists a template at a missing enemy level",
         [](json& d) {
             // With the template present the EnemyId resolves, and level 9 is the only part of the
             // entry left to refuse.
             d["EnemyTemplate"] = json::array({Enemy(60001)});
             d["Level"][0]["Boss"] = json::array({{{"EnemyId", 60001}, {"Type", 1}, {"Level", 9}}});
         },
         "Level", "40001", "Boss[0].Level"},
        {"a level places more bosses than it lists",
         [](json& d) { d["Level"][0]["BossCount"] = 1; }, "Level", "40001", "Boss"},
        {"a level places monsters but lists none", [](json& d) { d["Level"][0]["EnemyCount"] = 3; },
         "Level", "40001", "Enemy"},
        {"a level's book is missing",
         [](json& d) {
             d["Level"][0]["Books"] = json::array({{{"ItemId", 53001}, {"Weight", 1}}});
         },
         "Level", "40001", "Books[0].ItemId"},
        {"a tile set that is a path", [](json& d) { d["Level"][0]["MapType"] = "../Crypt"; },
         "Level", "40001", "MapType"},
        {"a path deeper than the generator's grid",
         [](json& d) { d["Level"][0]["CriticalPathDepth"] = 49; }, "Level", "40001",
         "CriticalPathDepth"},
        {"a corridor that fills the whole room",
         [](json& d) {
             // The minimum stays below the maximum, so the range is not empty and the refusal can
             // only come from the corridor's size. The case after this one lowers the maximum
             // alone to get an empty range.
             d["Level"][0]["CorridorLengthMin"] = 4;
             d["Level"][0]["CorridorLengthMax"] = 6;
         },
         "Level", "40001", "CorridorLengthMax"},
        {"an empty corridor length range", [](json& d) { d["Level"][0]["CorridorLengthMax"] = 1; },
         "Level", "40001", "CorridorLengthMax"},
        {"a shop row sells a missing item", [](json& d) { d["Shop"][0]["ItemId"] = 52999; }, "Shop",
         "70004", "ItemId"},
        {"a job starts with a missing skill",
         [](json& d) { d["AbilityAdjustment"][1]["Skill"] = {20101}; }, "AbilityAdjustment", "2",
         "Skill[0]"},
        {"an extra attribute that is no stat key",
         [](json& d) {
             // These rows have no ID and are named by their ExtraStatus text, so here the bad
             // value is also the row name.
             d["ItemExtraStatusConfig"] =
                 json::array({{{"ExtraStatus", "ExtraLuck"}, {"Weight", 1}}});
         },
         "ItemExtraStatusConfig", "ExtraLuck", "ExtraStatus"},
        {"a negative weight",
         [](json& d) {
             // ExtraStr is a real stat key, so the row passes the key check and fails on its
             // weight.
             d["ItemExtraStatusConfig"] =
                 json::array({{{"ExtraStatus", "ExtraStr"}, {"Weight", -1}}});
         },
         "ItemExtraStatusConfig", "ExtraStr", "Weight"},
        {"an icon outside the asset root",
         [](json& d) { d["Items"][2]["IconPath"] = "/etc/passwd"; }, "Items", "52000", "IconPath"},
        {"a stats matrix row of no attribute",
         [](json& d) { d["MageStatsMatrix"][0]["Stats"] = "Luck"; }, "MageStatsMatrix", "#0",
         "Stats"},
        {"an enemy level that cannot scale",
         [](json& d) {
             // Rows of this table are named by their Level, which is why the expected row is 3.
             d["EnemyLevel"] = json::array({{{"Level", 3}, {"PlayerKillFactor", 0}}});
         },
         "EnemyLevel", "3", "PlayerKillFactor"},
        {"a default skill is missing", [](json& d) { d["Skill"].erase(2); }, "Skill", "", ""},
        {"a default item is missing", [](json& d) { d["Items"].erase(1); }, "Items", "", ""},
        {"a grade is missing", [](json& d) { d["ItemGrade"].erase(4); }, "ItemGrade", "", ""},
        {"a job is missing", [](json& d) { d["AbilityAdjustment"].erase(0); }, "AbilityAdjustment",
         "", ""},
        {"the FRESH shop row is missing", [](json& d) { d["Shop"] = json::array(); }, "Shop", "",
         ""},
        {"no experience table", [](json& d) { d.erase("Exp"); }, "Exp", "", ""},
        {"a falling experience table",
         [](json& d) {
             // Experience must not fall from one entry to the next: 50 after 100 is reported at
             // [1], the entry that breaks the order. The table is a plain list of numbers, so
             // there is no row to name.
             d["Exp"] = {100, 50};
         },
         "Exp", "", "[1]"},
        {"no level rows", [](json& d) { d["Level"] = json::array(); }, "Level", "", ""},
        {"an empty job table", [](json& d) { d["CharacterMage"] = json::array(); }, "CharacterMage",
         "", ""},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps the faults from adding up, since only the first one found
        // is reported.
        json document = MinimalDatabaseJson();
        c.change(document);
        // Kept outside the try block: reading the document has to succeed, and the refusal has to
        // come from Build.
        DataManager db = DataManager::FromJson(document);
        try {
            db.Build();
            // A non-fatal failure, so the remaining cases still run after one document is wrongly
            // accepted.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.table(), c.table) << c.what << ": " << e.what();
            EXPECT_EQ(e.row(), c.row) << c.what << ": " << e.what();
            EXPECT_EQ(e.field(), c.field) << c.what << ": " << e.what();
        }
    }
}

TEST(DatabaseValidation, TheMessageNamesTableRowAndField) {
    json document = MinimalDatabaseJson();
    document["Skill"][0]["PassiveStatus"] = {30042};
    DataManager db = DataManager::FromJson(document);
    try {
        db.Build();
        FAIL() << "accepted";
    } catch (const DatabaseError& e) {
        // Compares the whole text, so a change to the wording, the order of its parts or the index
        // format shows up here.
        EXPECT_STREQ(
            e.what(),
            "Game database: Skill row 20001, field PassiveStatus[0]: there is no status 30042");
    }
}

// The check is installed on the class, not on one database, so it serves both builds in this test.
// The first build must succeed and ask for the expected paths; the second must turn a refusal into
// an error.
TEST(DatabaseValidation, AnInstalledResourceCheckIsAskedForEveryPath) {
    std::vector<std::pair<DataManager::ResourceKind, std::string>> asked;
    DataManager::SetResourceCheck([&](DataManager::ResourceKind kind, const std::string& path) {
        asked.emplace_back(kind, path);
        // Refuses a single path, so the second build has exactly one missing resource.
        return path != "Character/Missing";
    });
    json document = MinimalDatabaseJson();
    document["Skill"][0]["HitSound"] = "Sounds/Slash";
    document["Enemy"] = json::array({{{"ID", 10001}, {"Prefab", "TreasureBox"}}});
    EXPECT_NO_THROW(testing_support::BuildDatabase(document));
    using Kind = DataManager::ResourceKind;
    // Other paths may be asked for as well, in whatever order, so each expected pair is searched
    // for. A Prefab is asked for with "Character/" in front, while sound and tile set names are
    // passed as they stand in the data.
    for (const auto& expected :
         {std::make_pair(Kind::Sound, std::string("Sounds/Slash")),
          std::make_pair(Kind::TileSet, std::string("Crypt")),
          std::make_pair(Kind::Template, std::string("Character/TreasureBox"))}) {
        EXPECT_NE(std::find(asked.begin(), asked.end(), expected), asked.end()) << expected.second;
    }

    document["Enemy"][0]["Prefab"] = "Missing";
    DataManager db = DataManager::FromJson(document);
    try {
        db.Build();
        ADD_FAILURE() << "accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.table(), "Enemy");
        EXPECT_EQ(e.field(), "Prefab");
        EXPECT_NE(std::string(e.what()).find("there is no object template 'Character/Missing'"),
                  std::string::npos);
    }
    // The installed lambda refers to the local list of paths, so it must be removed before that
    // list goes out of scope; a later build would otherwise call into it.
    DataManager::SetResourceCheck(nullptr);
}

// Prepares the process-wide services for loading the real packaged database, and restores them
// after each test so that other suites don't inherit them.
class PackagedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        // Must be in place before LoadPackaged, which decrypts the database through it.
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Resources::SetRoot(VM_ASSET_DIR);
    }
    void TearDown() override {
        engine::Resources::SetRoot(previousRoot_);
        engine::Services::Reset();
    }
    std::filesystem::path previousRoot_;
    testing_support::LogCapture log_;
};

TEST_F(PackagedDatabase, LoadsAndPassesItsCheck) {
    std::shared_ptr<DataManager> db;
    ASSERT_NO_THROW(db = vm::DatabaseLoader::LoadPackaged());
    // The lookups report a missing row in two ways, so they are tested in two ways: skills and
    // shop rows are compared with null, items and enemies must not throw.
    for (int id : {20001, 20003, 20011, 20059}) {
        EXPECT_NE(db->FindSkillConfigData(id), nullptr) << id;
    }
    for (int id : {50100, 50009, 52000, 54005, 54006, 54007}) {
        EXPECT_NO_THROW(db->FindItemConfigData(id)) << id;
    }
    for (int id : {70001, 70002, 70003, 70004}) {
        EXPECT_NE(db->FindShopItem(id), nullptr) << id;
    }
    EXPECT_NO_THROW(db->FindEnemyConfigData(10001));
    EXPECT_NO_THROW(db->FindEnemyTemplateData(60010));
    EXPECT_NO_THROW(db->FindEnemyTemplateData(60020));
    EXPECT_NO_THROW(db->FindEnemyLevelData(50));
    EXPECT_EQ(db->IAPProduct.size(), 6u);
    EXPECT_GE(db->Level.size(), 3u);
    // Counts the rows of each shop type separately, since a total alone would not show a tab that
    // is nearly empty.
    for (auto shopType : {0, 1, 2}) {
        int rows = 0;
        for (const auto& row : db->Shop) {
            rows += static_cast<int>(row.Type) == shopType ? 1 : 0;
        }
        EXPECT_GE(rows, 2) << "shop tab " << shopType;
    }
}

TEST_F(PackagedDatabase, RefusesTheWrongPassword) {
    try {
        vm::DatabaseLoader::LoadPackaged("not-the-password");
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        // Either the padding or the text gives the wrong password away; never a half-read database.
        EXPECT_TRUE(dynamic_cast<const engine::CipherError*>(&e) ||
                    dynamic_cast<const DatabaseError*>(&e))
            << e.what();
    }
}

TEST_F(PackagedDatabase, AMissingResourceIsNamed) {
    // Replaces the root chosen in SetUp. TearDown still restores the root from before the test,
    // because previousRoot_ is not touched here.
    engine::Resources::SetRoot(std::filesystem::path(VM_ASSET_DIR) / "nowhere");
    try {
        vm::DatabaseLoader::LoadPackaged();
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Data/database"), std::string::npos) << e.what();
    }
}
