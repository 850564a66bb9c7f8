/*
 * Writes saved game records to JSON and reads them back through nlohmann::json's conversions,
 * checking the key names, defaults, refused values and copies. Rolled builds an item, and
 * FullRecord places such items in a character record whose fields mostly differ from their
 * defaults. The character round trip and the copy test start from that record, while most other
 * tests parse small hand-written documents. ErrorOf turns a refused read into its message, so a
 * test can check which field was named.
 */
#include "data/SavedRecords.h"

#include "data/CharacterDynamicData.h"
#include "data/JsonFields.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using vm::CharacterDynamicData;
using vm::ItemDynamicData;

namespace {

// Each bag gets one non-zero stat, so a sparse write is visible as an object with a single key.
// The two skill lists stay unset, which the round-trip test expects to see as null rather than as
// an empty array.
std::shared_ptr<ItemDynamicData> Rolled(int id) {
    auto item = std::make_shared<ItemDynamicData>();
    item->ItemId = "item-" + std::to_string(id);
    item->ItemConfigId = id;
    item->Status = {30002};
    item->Qty = 2;
    item->Grade = vm::ItemGradeConfig::ItemGrade::Blue;
    item->CoreStats.ExtraPhyAtk = 11;
    item->ExtraStats.PhyLifeStealPct = -3;
    item->Label = vm::ItemLabel::Decompose;
    return item;
}

// Values are picked to differ from what an absent key would give, such as InitRequired false and
// TriggerSkillID 20602 against the defaults true and -1. A field lost in writing or reading then
// breaks the equality check. Helm stays empty so that a null equipment slot is covered too.
CharacterDynamicData FullRecord() {
    CharacterDynamicData r(60001, 9, vm::EnemyWeight::EnemyDataType::Template, {3, -2},
                           {Rolled(52000)});
    r.Job = vm::DataManager::Job::ARCHER;
    r.InitRequired = false;
    r.Exp = 1234;
    r.HP = 55;
    r.MP = 7;
    r.Break = 3;
    r.Status.push_back(
        std::make_shared<vm::StatusDynamicData>(vm::StatusDynamicData{30001, 2, 4, 1, true, {}}));
    r.Status.back()->appliedExtraStats.ExtraPhyAtkPct = 25;
    r.Skills.push_back(
        std::make_shared<vm::SkillDynamicData>(vm::SkillDynamicData{20101, 5, 50, 1, 2, 0}));
    // Slots 0 and 104 are the two ends of the 105-slot inventory, so a bound that is off by one
    // loses an item.
    r.Inventroy[0] = Rolled(50100);
    r.Inventroy[104] = Rolled(53001);
    // One list holds values and the other is set but empty. The empty one must be written as [],
    // distinct from the null of a list that was never set.
    r.Inventroy[104]->PreparedSkillList = std::vector<int>{20101, 20102};
    r.Inventroy[104]->AdSkillList = std::vector<int>{};
    r.Quaternion = engine::Quaternion(0, 0.70710677f, 0, 0.70710677f);
    r.TriggerSkillID = 20602;
    r.TriggerSkillLevel = 1;
    r.Weapon = Rolled(50009);
    r.Item1 = Rolled(52000);
    return r;
}

// The message of reading a character record that holds `j`'s keys beside the two it cannot be
// read without.
std::string ErrorOf(const json& j) {
    // Works on a copy, and emplace adds a key only where it is absent, so a case that brings its
    // own Job keeps it. A value that is not an object skips this step, since emplace on an array
    // would throw nlohmann's own type error.
    json record = j;
    if (record.is_object()) {
        record.emplace("CharacterId", 0);
        record.emplace("Job", 1);
    }
    // Only FieldError becomes a message. Another exception leaves the function and fails the test,
    // and a read that succeeds gives an empty string.
    try {
        record.get<CharacterDynamicData>();
    } catch (const vm::json::FieldError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(SavedRecords, ACharacterRecordRoundTripsWithItsNestedRecords) {
    CharacterDynamicData record = FullRecord();
    json j = record;
    CharacterDynamicData back = j.get<CharacterDynamicData>();
    EXPECT_EQ(back, record);
    // Writing the copy again compares the two documents key by key, which does not depend on what
    // the record's operator== looks at.
    EXPECT_EQ(json(back), j);

    // The saved field names.
    for (const char* key : {"CharacterId",
                            "Job",
                            "InitRequired",
                            "PlayerInitMoveRequired",
                            "Valid",
                            "EnemyDataType",
                            "Exp",
                            "HP",
                            "MP",
                            "Break",
                            "Index",
                            "Status",
                            "Skills",
                            "Drops",
                            "Inventroy",
                            "Quaternion",
                            "TriggerSkillID",
                            "TriggerSkillLevel",
                            "ConfigLevel",
                            "Shoulder",
                            "Gloves",
                            "Weapon",
                            "Helm",
                            "Chest",
                            "Pants",
                            "Boots",
                            "Item1",
                            "Item2"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    // The loop proves that the 28 listed names are present; the size proves that there is no
    // further key.
    EXPECT_EQ(j.size(), 28u);
    EXPECT_EQ(j["Inventroy"].size(), 105u);
    // Empty slots are written as null instead of being skipped, so an item's place in the array
    // remains its slot number.
    EXPECT_TRUE(j["Inventroy"][1].is_null());
    EXPECT_TRUE(j["Helm"].is_null());
    EXPECT_EQ(j["Index"], (json{{"x", 3}, {"y", -2}}));
    EXPECT_EQ(j["Job"], 3);
    const json& item = j["Inventroy"][0];
    for (const char* key :
         {"ItemId", "ItemConfigId", "IsEquipped", "Status", "Qty", "Fix", "NumberOfAmended",
          "PreparedSkillList", "AdSkillList", "Grade", "CoreStats", "ExtraStats", "Label"}) {
        EXPECT_TRUE(item.contains(key)) << key;
    }
    EXPECT_TRUE(item["PreparedSkillList"].is_null());
    EXPECT_EQ(j["Inventroy"][104]["AdSkillList"], json::array());
    // A bag keeps only its keys that are not 0.
    EXPECT_EQ(item["CoreStats"], (json{{"ExtraPhyAtk", 11}}));
    EXPECT_EQ(item["ExtraStats"], (json{{"PhyLifeStealPct", -3}}));
    EXPECT_EQ(j["Inventroy"][104]["CoreStats"], (json{{"ExtraPhyAtk", 11}}));
    EXPECT_EQ(json(ItemDynamicData{})["CoreStats"], json::object());
    EXPECT_EQ(j["Status"][0]["appliedExtraStats"]["ExtraPhyAtkPct"], 25);
    EXPECT_EQ(j["Skills"][0], (json{{"SkillId", 20101},
                                    {"Weight", 5},
                                    {"Condition", 50},
                                    {"Level", 1},
                                    {"Cooldown", 2},
                                    {"Channeling", 0}}));
}

TEST(SavedRecords, BagsWrittenWithEveryKeyReadAsBefore) {
    // Files saved before the bags were written sparsely hold all 85 keys of every bag.
    ItemDynamicData item = *Rolled(50100);
    json old = item;
    for (const char* bag : {"CoreStats", "ExtraStats"}) {
        for (std::string_view key : vm::ExtraStats::VariableKeys) {
            // Only missing keys are filled with 0. In CoreStats the saved ExtraPhyAtk keeps its 11
            // while the other 84 keys are added.
            if (!old[bag].contains(key)) {
                old[bag][std::string(key)] = 0;
            }
        }
        ASSERT_EQ(old[bag].size(), vm::ExtraStats::KeyCount);
    }
    // A stored 0 and an absent key must read as the same value, and writing the item again must
    // give the sparse form.
    EXPECT_EQ(old.get<ItemDynamicData>(), item);
    EXPECT_EQ(json(old.get<ItemDynamicData>()), json(item));
}

TEST(SavedRecords, AbsentKeysKeepTheDefaultsAndUnknownKeysAreIgnored) {
    // Unknown keys appear at several depths: in the record, in its index, in an item and in that
    // item's bag. The inventory lists two entries, so slot 2 stands for the slots the document
    // does not reach.
    CharacterDynamicData r = json::parse(R"({
        "CharacterId": 0, "Job": 0, "HP": 12, "SomethingNew": [1, 2], "Index": {"x": 1, "y": 2, "z": 9},
        "Inventroy": [null, {"ItemConfigId": 52000, "Extra": true,
                             "CoreStats": {"ExtraStr": 2, "RetiredStat": 5}}],
        "Weapon": null, "Status": [{"StatusId": 30001}]
    })")
                                 .get<CharacterDynamicData>();
    EXPECT_EQ(r.HP, 12);
    EXPECT_TRUE(r.Valid);
    EXPECT_TRUE(r.InitRequired);
    EXPECT_EQ(r.TriggerSkillID, -1);
    EXPECT_EQ(r.Quaternion, engine::Quaternion::identity());
    EXPECT_EQ(r.Index, vm::GridIndex(1, 2));
    EXPECT_FALSE(r.Inventroy[0]);
    // ASSERT stops the test here if the slot is empty, because the next lines dereference it.
    ASSERT_TRUE(r.Inventroy[1]);
    EXPECT_EQ(r.Inventroy[1]->Qty, 1);
    EXPECT_EQ(r.Inventroy[1]->CoreStats.ExtraStr, 2);
    EXPECT_FALSE(r.Inventroy[1]->PreparedSkillList.has_value());
    EXPECT_FALSE(r.Inventroy[2]);
    EXPECT_FALSE(r.Weapon);
    ASSERT_EQ(r.Status.size(), 1u);
    EXPECT_EQ(r.Status[0]->Stacks, 1);
}

TEST(SavedRecords, AValueOfTheWrongTypeNamesItsField) {
    struct Case {
        const char* text;
        const char* path;
    };
    // Expected paths join keys with dots and give array positions in brackets, counted from 0.
    // Nothing is converted to fit: 1.5 is refused as a level and 1 is refused as a bool. The x of
    // 70000 is reported under Index as a whole, not under Index.x.
    const Case cases[] = {
        {R"({"HP": "full"})", "HP"},
        {R"({"Inventroy": [null, null, null, {"ItemConfigId": 1, "CoreStats": {"ExtraStr": "a lot"}}]})",
         "Inventroy[3].CoreStats.ExtraStr"},
        {R"({"Skills": [{"SkillId": 1}, {"SkillId": 2, "Level": 1.5}]})", "Skills[1].Level"},
        {R"({"Weapon": {"ItemConfigId": 1, "PreparedSkillList": [1, "two"]}})",
         "Weapon.PreparedSkillList[1]"},
        {R"({"Index": {"x": 70000, "y": 0}})", "Index"},
        {R"({"Quaternion": {"x": true}})", "Quaternion.x"},
        // Would read as infinity and be saved back as null.
        {R"({"Quaternion": {"w": 1e300}})", "Quaternion.w"},
        {R"({"Status": {"StatusId": 1}})", "Status"},
        {R"({"Valid": 1})", "Valid"},
    };
    for (const Case& c : cases) {
        // rfind with position 0 can match only at the start, so this is a prefix test. The colon
        // ends the path: "Index:" would not match a message that starts with "Index.x:".
        std::string message = ErrorOf(json::parse(c.text));
        EXPECT_EQ(message.rfind(std::string(c.path) + ":", 0), 0u) << c.text << " -> " << message;
    }
    EXPECT_FALSE(ErrorOf(json::array()).empty());
}

// Slots past the game's are left out and the rest read; what was left out is noted for the
// loader, which then keeps the original aside.
TEST(SavedRecords, AnInventoryLargerThanTheGameReadsItsSlotsAndNotesTheRest) {
    json j = json::object();
    j["CharacterId"] = 0;
    j["Job"] = 1;
    j["Inventroy"] = json::array();
    // Makes 106 entries, one more than the 105 slots, so index 105 is the one left out.
    for (int i = 0; i < 106; ++i) {
        j["Inventroy"].push_back(json{{"ItemConfigId", 52000}});
    }
    std::vector<std::string> notes;
    vm::CharacterDynamicData record;
    {
        // The read has to happen while this scope is alive for its notes to reach the vector; the
        // block ends it before they are checked.
        vm::json::ReadNotes scope(notes);
        record = j.get<vm::CharacterDynamicData>();
    }
    ASSERT_NE(record.Inventroy[104], nullptr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("106 slots were saved"), std::string::npos) << notes[0];
}

TEST(SavedRecords, ACopiedRecordSharesNothingWithItsOriginal) {
    CharacterDynamicData original = FullRecord();
    CharacterDynamicData copy = original;
    EXPECT_EQ(copy, original);
    // The records compare equal although their pointers differ, so equality goes by the pointed-to
    // values and the copy owns separate objects.
    EXPECT_NE(copy.Weapon, original.Weapon);
    EXPECT_NE(copy.Inventroy[0], original.Inventroy[0]);
    EXPECT_NE(copy.Status[0], original.Status[0]);
    copy.Weapon->Qty = 9;
    copy.Skills[0]->Cooldown = 0;
    copy.Drops.clear();
    EXPECT_EQ(original.Weapon->Qty, 2);
    EXPECT_EQ(original.Skills[0]->Cooldown, 2);
    EXPECT_EQ(original.Drops.size(), 1u);
    EXPECT_NE(copy, original);

    // Assignment to an existing record is a different operation from copy construction and must
    // also duplicate the nested records.
    CharacterDynamicData assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    EXPECT_NE(assigned.Item1, original.Item1);
}

TEST(SavedRecords, ItemSkillAndStatusRecordsReadOnTheirOwn) {
    ItemDynamicData item = json::parse(R"({"ItemConfigId": 53001, "PreparedSkillList": [1, 2],
                                           "AdSkillList": null, "Grade": 4, "Label": 1})")
                               .get<ItemDynamicData>();
    EXPECT_EQ(item.PreparedSkillList, (std::vector<int>{1, 2}));
    EXPECT_FALSE(item.AdSkillList.has_value());
    EXPECT_EQ(item.Grade, vm::ItemGradeConfig::ItemGrade::Red);
    EXPECT_EQ(item.Label, vm::ItemLabel::Lock);
    EXPECT_EQ(json(item).get<ItemDynamicData>(), item);

    auto status =
        json::parse(R"({"StatusId": 3, "Persistent": true})").get<vm::StatusDynamicData>();
    // The fourth value is Stacks, which defaults to 1; the other absent numbers default to 0.
    EXPECT_EQ(status, (vm::StatusDynamicData{3, 0, 0, 1, true, {}}));
    auto skill = json::parse(R"({"SkillId": 20001, "Cooldown": 2})").get<vm::SkillDynamicData>();
    EXPECT_EQ(skill, (vm::SkillDynamicData{20001, 0, 0, 0, 2, 0}));
    // A string of digits is not turned into a number.
    EXPECT_THROW(json::parse(R"({"Turns": "3"})").get<vm::StatusDynamicData>(),
                 vm::json::FieldError);
}
