/*
 * Feeds JSON to DataManager's readers and checks the values that arrive in the rows or the place
 * an error names. Documents go in either as parsed JSON through FromJson or as raw text through
 * FromJsonText, which also has to deal with broken syntax and deep nesting. Failures come out as
 * DatabaseError, whose table, row and field are compared one by one, mostly through ReadError. The
 * last test leaves reading aside and checks how a row picks its text by language.
 */
#include "data/DataManager.h"
#include "data/Locale.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using vm::DatabaseError;
using vm::DataManager;

namespace {

// Reads the document with the default handling of unknown keys, which refuses them, and returns
// the error by value so that it outlives the catch block. If nothing is thrown, it records a
// failure and returns an empty error, so the caller's loop can go on to its next case.
DatabaseError ReadError(const json& document) {
    try {
        DataManager::FromJson(document);
    } catch (const DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "the document was read without an error";
    return DatabaseError("", "", "", "");
}

} // namespace

TEST(DatabaseRead, FieldsAreReadByExactNameAndAbsentKeysKeepTheirDefaults) {
    json document = {
        {"Skill",
         json::array({{{"ID", 20101},
                       {"Class", "HeavyAttack"},
                       {"Cost", {6, 7}},
                       {"ActiveStatus", json::array({{{"StatusId", 30001}, {"Chance", {20, 25}}}})},
                       {"ChannlingAnimation", "FX/Charge"},
                       {"cost", {99}},
                       {"Range", nullptr}}})},
        {"Items",
         json::array({{{"ID", 50100}, {"CoreStats", {{"ExtraPhyAtk", 4}}}, {"Equipable", true}}})},
        {"Status", json::array({{{"ID", 30004},
                                 {"TriggerPhase", {1, 5}},
                                 {"ExtraStats", {{"ExtraPhyAtkPct", {15, 20}}}}}})},
        {"Exp", {100, 300}},
        {"SomethingElse", 1},
    };
    // A database from the server may carry keys of a newer build: read on, and say so once.
    testing_support::LogCapture log;
    // Reading doesn't check references: StatusId 30001 has no row in this document's Status table
    // and is accepted all the same.
    DataManager db = DataManager::FromJson(document, DataManager::UnknownKeys::Log);
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u) << log.Dump();
    // Names are case sensitive, so cost is an unknown key beside Cost and its 99 never reaches the
    // skill.
    EXPECT_TRUE(log.Contains("Skill 20101: cost")) << log.Dump();
    EXPECT_TRUE(log.Contains("SomethingElse (a table)")) << log.Dump();
    ASSERT_EQ(db.Skill.size(), 1u);
    const auto& skill = db.Skill[0];
    EXPECT_EQ(skill.Class, "HeavyAttack");
    EXPECT_EQ(skill.Cost, (std::vector<int>{6, 7}));
    EXPECT_EQ(skill.ActiveStatus[0].StatusId, 30001);
    EXPECT_EQ(skill.ActiveStatus[0].Chance, (std::vector<int>{20, 25}));
    EXPECT_EQ(skill.ChannlingAnimation, "FX/Charge");
    // A null counts as an absent key and leaves the default in place instead of being a type
    // error.
    EXPECT_EQ(skill.Range, 0);
    // Active is false when absent, so a skill that should be in use has to say so in the data.
    EXPECT_FALSE(skill.Active);
    EXPECT_TRUE(skill.Factor1.empty());

    EXPECT_EQ(db.Items[0].CoreStats.ExtraPhyAtk, 4);
    EXPECT_EQ(db.Items[0].CoreStats.ExtraStr, 0);
    EXPECT_TRUE(db.Items[0].Equipable);
    // The phases are stored as numbers, and here 1 becomes START_TURN and 5 becomes ATTACK.
    EXPECT_EQ(db.Status[0].TriggerPhase, (std::vector<vm::StatusConfigData::TurnPhase>{
                                             vm::StatusConfigData::TurnPhase::START_TURN,
                                             vm::StatusConfigData::TurnPhase::ATTACK}));
    // A status holds a list for each stat, while an item's CoreStats above hold single numbers
    // under the same kind of key.
    EXPECT_EQ(db.Status[0].ExtraStats.ExtraPhyAtkPct, (std::vector<int>{15, 20}));
    EXPECT_EQ(db.Exp, (std::vector<int>{100, 300}));
    // A table missing from the document is read as empty and is not an error.
    EXPECT_TRUE(db.Level.empty());
}

TEST(DatabaseRead, KeysThatNoRecordReadsAreRefusedNamingTableRowAndKey) {
    struct Case {
        json document;
        const char* table;
        const char* row;
        const char* field;
    };
    // The field is given as a path, so a key inside a list shows its index, as in
    // ActiveStatus[0].Chanse. Character rows are named by their Level because they have no ID, and
    // an unknown table leaves row and field empty.
    const std::vector<Case> cases = {
        {{{"Skill", json::array({{{"ID", 20101}, {"Cooldwn", 2}}})}}, "Skill", "20101", "Cooldwn"},
        {{{"Skill",
           json::array({{{"ID", 20101},
                         {"ActiveStatus", json::array({{{"StatusId", 1}, {"Chanse", 5}}})}}})}},
         "Skill",
         "20101",
         "ActiveStatus[0].Chanse"},
        {{{"Level", json::array({{{"ID", 40001}, {"RoomWidht", 13}}})}},
         "Level",
         "40001",
         "RoomWidht"},
        {{{"CharacterMage", json::array({{{"Level", 3}, {"str", 1}}})}},
         "CharacterMage",
         "3",
         "str"},
        {{{"Skills", json::array()}}, "Skills", "", ""},
    };
    for (const auto& c : cases) {
        DatabaseError e = ReadError(c.document);
        EXPECT_EQ(e.table(), c.table) << e.what();
        EXPECT_EQ(e.row(), c.row) << e.what();
        EXPECT_EQ(e.field(), c.field) << e.what();
    }
}

TEST(DatabaseRead, ControlCharactersInQuotedInputAreShownEscaped) {
    // A NUL in an id or a value once ended the message right there ("row Extra").
    json document = {{"Skill", json::array({{{"ID", std::string("Extra\0Row\n", 10)}}})}};
    // The length of 10 is passed because a plain C string would end at the NUL. The ID is text
    // where a number belongs, so the bad value itself becomes the row name in the message and has
    // to be escaped there.
    DatabaseError e = ReadError(document);
    EXPECT_NE(std::string(e.what()).find("row Extra\\x00Row\\n"), std::string::npos) << e.what();

    // Here the control character is in a stat key, which reaches the message by being quoted as
    // the unknown name. The value 1 is a valid number, so only the key is at fault.
    json stat = {
        {"Items", json::array({{{"ID", 1}, {"CoreStats", {{std::string("Ex\x01tra", 6), 1}}}}})}};
    e = ReadError(stat);
    EXPECT_NE(std::string(e.what()).find("'Ex\\x01tra' is not a stat key"), std::string::npos)
        << e.what();
}

TEST(DatabaseRead, NestingDeeperThanTheLimitIsRefusedWithItsPosition) {
    const std::string deep = "{\"Exp\": " + std::string(10000, '[') + std::string(10000, ']') + "}";
    try {
        DataManager::FromJsonText(deep);
        ADD_FAILURE() << "a document nested 10,000 deep was read";
    } catch (const DatabaseError& e) {
        // The opening brace is the first level, so 63 brackets still fit and the 64th is too deep.
        // It stands after the 8 characters before the brackets, at column 72.
        EXPECT_NE(std::string(e.what()).find("line 1, column 72: the text nests deeper than 64"),
                  std::string::npos)
            << e.what();
    }
    // Nesting within the limit is only a type error.
    const std::string shallow = "{\"Exp\": " + std::string(60, '[') + std::string(60, ']') + "}";
    // Sixty brackets and the brace make 61 levels, which parse. The reader then finds an array
    // where Exp needs a number.
    EXPECT_THROW(DataManager::FromJsonText(shallow), DatabaseError);
}

TEST(DatabaseRead, LevelRowsReadTheirGenerationParametersToo) {
    json document = {
        {"Level",
         json::array(
             {{{"ID", 40001},
               {"Level", 11},
               {"RoomWidth", 13},
               {"SpecialMosterCount", 2},
               {"FallingTrapTriggerRate", 30},
               {"CronerItem", json::array({{{"EnemyId", 10003}, {"Weight", 70}}})},
               {"SpeicalMonster", json::array({{{"EnemyId", 60001}, {"Type", 1}, {"Level", 4}}})},
               {"Decoration",
                json::array({{{"Type", 2},
                              {"Resource", json::array({{{"Path", {"Map/Crypt/Bones"}},
                                                         {"Chance", 5}}})}}})}}})}};
    // Keys such as CronerItem and SpeicalMonster are spelled the same in the data and in the
    // members. Changing the spelling of a key on one side only would make this read fail with an
    // unknown key.
    DataManager db = DataManager::FromJson(document);
    const vm::LevelConfigData& row = db.Level[0];
    EXPECT_EQ(row.Level, 11);
    EXPECT_EQ(row.RoomWidth, 13);
    EXPECT_EQ(row.SpecialMosterCount, 2);
    EXPECT_EQ(row.FallingTrapTriggerRate, 30);
    EXPECT_EQ(row.CronerItem[0].EnemyId, 10003);
    // Enum fields come from plain numbers: 1 is Template here, and 2 is NearCorner for the
    // decoration below.
    EXPECT_EQ(row.SpeicalMonster[0].Type, vm::EnemyWeight::EnemyDataType::Template);
    EXPECT_EQ(row.Decoration[0].Type, vm::LevelConfigDecoration::DecorationType::NearCorner);
    EXPECT_EQ(row.Decoration[0].Resource[0].Path, std::vector<std::string>{"Map/Crypt/Bones"});
}

TEST(DatabaseRead, AValueOfTheWrongTypeNamesTableRowAndField) {
    struct Case {
        json document;
        std::string table, row, field;
    };
    // Values are never converted: 1 is no bool, 1.5 no integer and "3" no number, and 5000000000
    // doesn't fit in an int. A row without an ID is named by its position from zero, as in #0. Row
    // lists use json::array because a braced list made only of pairs that start with a string
    // becomes an object, which is what the Shop case relies on.
    const Case cases[] = {
        {{{"Skill", json::array({{{"ID", 20001}, {"Range", "far"}}})}}, "Skill", "20001", "Range"},
        {{{"Skill", json::array({{{"ID", 20001}, {"Cost", {1, "two"}}}})}},
         "Skill",
         "20001",
         "Cost[1]"},
        {{{"Skill",
           json::array({{{"ID", 20001}, {"ActiveStatus", json::array({{{"StatusId", 1.5}}})}}})}},
         "Skill",
         "20001",
         "ActiveStatus[0].StatusId"},
        {{{"Items", json::array({{{"ID", 7}}, {{"ID", 8}, {"Equipable", 1}}})}},
         "Items",
         "8",
         "Equipable"},
        {{{"Items", json::array({{{"ID", 9}, {"CoreStats", {{"ExtraLuck", 3}}}}})}},
         "Items",
         "9",
         "CoreStats.ExtraLuck"},
        {{{"Items", json::array({{{"ID", 9}, {"ExtraStats", {{"ExtraStr", "3"}}}}})}},
         "Items",
         "9",
         "ExtraStats.ExtraStr"},
        {{{"Status", json::array({{{"ID", 3}, {"ExtraStats", {{"ExtraStr", 3}}}}})}},
         "Status",
         "3",
         "ExtraStats.ExtraStr"},
        {{{"Level", json::array({{{"RoomWidth", 5000000000LL}}})}}, "Level", "#0", "RoomWidth"},
        {{{"Exp", {100, "x"}}}, "Exp", "", "[1]"},
        {{{"Shop", {{"ID", 1}}}}, "Shop", "", ""},
        {{{"IAPProduct", json::array({{{"ProductID", "pack1"}, {"Value", 100}}})}},
         "IAPProduct",
         "pack1",
         "Value"},
    };
    for (const Case& c : cases) {
        // A fault in Items row 8 must not be blamed on row 7, which comes before it and is valid,
        // so the row is compared as well as the field.
        DatabaseError e = ReadError(c.document);
        EXPECT_EQ(e.table(), c.table) << e.what();
        EXPECT_EQ(e.row(), c.row) << e.what();
        EXPECT_EQ(e.field(), c.field) << e.what();
    }
}

TEST(DatabaseRead, TextThatIsNotADatabaseIsRefused) {
    // The three texts fail in different ways: the first is cut off, the second is valid JSON but
    // not an object, and the third is empty.
    EXPECT_THROW(DataManager::FromJsonText("{\"Skill\": ["), DatabaseError);
    EXPECT_THROW(DataManager::FromJsonText("[1, 2]"), DatabaseError);
    EXPECT_THROW(DataManager::FromJsonText(""), DatabaseError);
}

TEST(DatabaseRead, NamesFollowTheCurrentLanguage) {
    vm::ItemConfigData item;
    item.NameEn = "Red Tonic";
    item.NameCn = "赤红药剂";
    item.NameTw = "赤紅藥劑";
    item.DescriptionEn = "Restores health.";
    // The language is shared by the whole process, so it is saved here and put back at the end for
    // the tests that follow.
    const int previous = vm::Locale::Language();
    // Unset and the unknown number 7 both give the English name.
    const std::pair<int, std::string> cases[] = {
        {vm::Locale::English, "Red Tonic"},
        {vm::Locale::ChineseSimplified, "赤红药剂"},
        {vm::Locale::ChineseTraditional, "赤紅藥劑"},
        {vm::Locale::Unset, "Red Tonic"},
        {7, "Red Tonic"},
    };
    for (const auto& [language, name] : cases) {
        vm::Locale::SetLanguage(language);
        EXPECT_EQ(item.Name(), name) << language;
    }
    vm::Locale::SetLanguage(vm::Locale::ChineseTraditional);
    // English is used for an unknown language, not for a missing translation: only DescriptionEn
    // is filled, and the result is still empty.
    EXPECT_EQ(item.Description(), "") << "no Traditional text: none, not another language";
    vm::Locale::SetLanguage(previous);
}
