/*
 * Builds small game databases out of JSON and checks what DataManager and its config rows answer.
 * Most tests take a fresh copy of the minimal document, edit it, pass it to BuildDatabase and
 * query the result. Content checks go another way, through FromJson and then LintContent, which
 * returns warnings or throws a DatabaseError. The tests near the end fill single rows by hand to
 * check prices, attack columns and chance rolls, and the rolls are fed from a scripted random
 * source.
 */
#include "data/DataManager.h"

#include "data/ItemData.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <type_traits>

using nlohmann::json;
using testing_support::BuildDatabase;
using testing_support::MinimalDatabaseJson;
using vm::DatabaseError;
using vm::DataManager;
using vm::EnemyWeight;

// Game code holds the database as const and gets read-only rows.
static_assert(std::is_same_v<decltype(std::declval<const DataManager&>().FindSkillConfigData(0)),
                             std::shared_ptr<const vm::SkillConfigData>>);
// Walking a table of a const database has to yield const rows too, otherwise a loop could alter
// data that other holders of the database share.
static_assert(std::is_same_v<decltype(*std::declval<const DataManager&>().Items.begin()),
                             const vm::ItemConfigData&>);

// The game reads two rows with one key as the later replacing the earlier in the index, both
// kept in the array; tables read by position have no key to clash. Only the lint of our own
// content refuses a repeated key.
TEST(DataManager, TwoRowsWithOneIdAreReadTheLaterFoundAndOnlyTheLintRefusesThem) {
    // One repeated row: it is appended to the named table, read checks the built database, and
    // lint holds a piece of the expected error message.
    struct Case {
        const char* table;
        json row;
        std::function<void(const DataManager&)> read;
        // Empty: the lint takes it too.
        const char* lint;
    };
    const std::vector<Case> cases = {
        {"Items",
         {{"ID", 52000}, {"NameEn", "Second Tonic"}, {"ItemTypeValue", 11}},
         [](const DataManager& db) {
             // The appended row has to win the lookup by ID, so the name is the second one, not
             // that of the row the minimal document already has.
             EXPECT_EQ(db.FindItemConfigData(52000)->NameEn, "Second Tonic");
             int rows = 0;
             for (const auto& item : db.Items) {
                 rows += item.ID == 52000 ? 1 : 0;
             }
             // The index holds one row per ID but the array keeps both, so code that walks Items
             // meets the ID twice.
             EXPECT_EQ(rows, 2) << "both stay in the array";
         },
         "Items row 52000, field ID: rows #2 and #4 have the same ID"},
        {"Skill",
         {{"ID", 20001}, {"Class", "NormalAttack"}, {"Range", 7}},
         [](const DataManager& db) { EXPECT_EQ(db.FindSkillConfigData(20001)->Range, 7); },
         "Skill row 20001, field ID:"},
        {"CharacterFighter",
         {{"Level", 1}, {"Str", 77}},
         [](const DataManager& db) {
             // The appended row says Level 1 yet stays at the end of the array: this table is
             // neither sorted by Level nor merged on it.
             EXPECT_EQ(db.CharacterFighter[db.CharacterFighter.size() - 1].Str, 77)
                 << "read by position";
         },
         ""},
        {"ItemExtraStatusConfig",
         {{"ExtraStatus", "ExtraStr"}, {"Weight", 3}},
         [](const DataManager& db) {
             EXPECT_EQ(db.itemExtraStatusWeight().size(), 2u) << "one weighted entry a row";
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        json document = MinimalDatabaseJson();
        // A table the minimal document lacks is started with one copy of the row, so that the push
        // below still makes a pair. ItemExtraStatusConfig ends with two rows this way, which is
        // the size its read function expects.
        if (!document.contains(c.table)) {
            document[c.table] = json::array({c.row});
        }
        document[c.table].push_back(c.row);
        // The lint gets an instance of its own because it may throw, while the same document must
        // still build and be read further down.
        DataManager lint = DataManager::FromJson(document);
        if (*c.lint == '\0') {
            EXPECT_NO_THROW(lint.LintContent());
        } else {
            try {
                lint.LintContent();
                // Without this line a lint that accepts the row would leave the try block quietly
                // and the case would pass.
                ADD_FAILURE() << "the lint took a second row in " << c.table;
            } catch (const DatabaseError& e) {
                // Only a part of the message is compared, so a case may stop at the field name, as
                // the Skill one does, and leave the row numbers open.
                EXPECT_NE(std::string(e.what()).find(c.lint), std::string::npos) << e.what();
            }
        }
        DataManager db = BuildDatabase(document);
        c.read(db);
    }
}

// Rows the game reads as the rules say, where the check used to refuse them: an experience table
// shorter than a job's levels (the last threshold serves the rest; only the lint warns), and a
// level row whose branch depth or boss count is below 0 (no branches, no boss; its boss fields
// then go unchecked).
TEST(DataManager, RowsThatPlayAsTheRulesSayAreRead) {
    // Each case edits a fresh document, states how many warnings LintContent returns for it, and
    // then checks how the built database reads.
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::function<void(const DataManager&)> read;
        std::size_t warnings;
    };
    const std::vector<Case> cases = {
        {"an experience table shorter than the job's levels",
         [](json& d) { d["Exp"] = json::array({100}); },
         [](const DataManager& db) {
             EXPECT_EQ(db.GetExpForLevel(1), 100);
             // With one threshold the index is min(3 - 1, 1 - 1) = 0, so level 3 gets the same 100
             // as level 1.
             EXPECT_EQ(db.GetExpForLevel(3), 100) << "min(level - 1, n - 1)";
             // 5000 is far past the only threshold, but the level cannot exceed the number of
             // thresholds, which is 1.
             EXPECT_EQ(db.GetLevelForExp(5000), 1);
         },
         3},
        {"branches and bosses below 0",
         [](json& d) {
             // The boss room values set here would be out of range for a level with a boss. They
             // pass without a warning only because BossCount is below 0 in the same row.
             for (auto& row : d["Level"]) {
                 row["ExtendedPathDepth"] = -3;
                 row["BossCount"] = -1;
                 row["BossRoomScaleX"] = 99999;
                 row["BossRoomCorridorLength"] = -5;
             }
         },
         [](const DataManager& db) {
             // The negative numbers are not kept: -3 and -1 both read back as 0, so code using
             // these fields need not handle values below 0.
             EXPECT_EQ(db.Level[0].ExtendedPathDepth, 0);
             EXPECT_EQ(db.Level[0].BossCount, 0);
             EXPECT_FALSE(db.Level[0].HasBossRoom());
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json document = MinimalDatabaseJson();
        c.edit(document);
        // The lint must return here, not throw: these rows are at most worth a warning, and an
        // exception would fail the test before the database is built.
        EXPECT_EQ(DataManager::FromJson(document).LintContent().size(), c.warnings);
        DataManager db = BuildDatabase(document);
        c.read(db);
    }
}

// Levels beyond either end are clamped to the first or last row. The extreme integers matter
// because the lookups work with a shifted level: INT_MIN - 1 or INT_MAX + 1 would overflow if the
// shift came before the clamp.
TEST(DataManager, LevelsFarOutsideTheTablesReadTheirEdgeRows) {
    DataManager db = BuildDatabase(MinimalDatabaseJson());
    const auto& table = db.CharacterFighter;
    // Level 1 is the first real level, so 0 and everything below it must read exactly what 1
    // reads.
    for (int level : {INT_MIN, -1, 0, 1}) {
        EXPECT_EQ(db.GetLevelData(DataManager::Job::FIGHTER, level)->Level, table[0].Level)
            << level;
        EXPECT_EQ(db.GetExpForLevel(level), db.Exp.front()) << level;
    }
    EXPECT_EQ(db.GetLevelData(DataManager::Job::FIGHTER, INT_MAX)->Level,
              table[table.size() - 1].Level);
    EXPECT_EQ(db.GetExpForLevel(INT_MAX), db.Exp.back());
    EXPECT_EQ(db.GetLevelConfigDataByLevel(INT_MIN)->ID, db.Level[0].ID);
    // Dungeon levels count from 0 and rows from 1, so this lookup moves the level up by one and
    // INT_MAX is its critical input.
    EXPECT_EQ(db.GetLevelConfigDataByLevel(INT_MAX)->ID, db.Level[db.Level.size() - 1].ID);
}

// Active decides whether a row appears in the table that code walks, not whether its ID resolves.
// Something that already refers to a retired row can therefore still look it up.
TEST(DataManager, InactiveSkillAndShopRowsLeaveTheirTablesButAreFoundById) {
    json document = MinimalDatabaseJson();
    document["Skill"].push_back({{"ID", 20999}, {"Class", "Heal"}, {"Active", false}});
    document["Shop"].push_back({{"ID", 70101}, {"Active", false}, {"DisplayOrder", 1}});
    // This row is added last but has the lowest DisplayOrder, so it comes first only if the table
    // is really sorted.
    document["Shop"].push_back({{"ID", 70001}, {"Active", true}, {"DisplayOrder", -1}});
    DataManager db = BuildDatabase(document);

    for (const auto& skill : db.Skill) {
        EXPECT_NE(skill.ID, 20999);
    }
    // The minimal document has four active skills; the fifth, inactive row must not raise the
    // count.
    EXPECT_EQ(db.Skill.size(), 4u);
    ASSERT_NE(db.FindSkillConfigData(20999), nullptr);
    // The shop keeps its active rows sorted by DisplayOrder.
    ASSERT_EQ(db.Shop.size(), 2u);
    EXPECT_EQ(db.Shop[0].ID, 70001);
    EXPECT_EQ(db.Shop[1].ID, 70004);
    // A pointer that is not null does not mean the row is on offer, so a caller that cares has to
    // read Active.
    ASSERT_NE(db.FindShopItem(70101), nullptr);
    EXPECT_FALSE(db.FindShopItem(70101)->Active);
}

// Two ways to miss: skills and shop rows give null, which the caller must check, while the other
// lookups tried here throw MissingRecordError.
TEST(DataManager, MissingIdsFailExceptForSkillsAndShopRows) {
    // The capture has to exist before the lookup, since the missing skill is reported in the log
    // as well as by the null.
    testing_support::LogCapture log;
    DataManager db = BuildDatabase(MinimalDatabaseJson());
    EXPECT_EQ(db.FindSkillConfigData(29999), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing skill 29999!"));
    EXPECT_EQ(db.FindShopItem(79999), nullptr);
    EXPECT_THROW(db.FindItemConfigData(59999), vm::MissingRecordError);
    EXPECT_THROW(db.FindStatusConfigData(39999), vm::MissingRecordError);
    EXPECT_THROW(db.FindEnemyConfigData(19999), vm::MissingRecordError);
    EXPECT_THROW(db.FindEnemyTemplateData(69999), vm::MissingRecordError);
    EXPECT_THROW(db.FindEnemyLevelData(77), vm::MissingRecordError);
    EXPECT_THROW(db.GetLevelConfigData(49999), vm::MissingRecordError);
    EXPECT_NO_THROW(db.FindItemGradeConfig(vm::ItemGradeConfig::ItemGrade::Red));
    EXPECT_EQ(db.FindAbilityAdjustment(DataManager::Job::MAGE)->JobID, 2);
    // NONE has no adjustment row and throws, unlike GetLevelData, which answers NONE with the
    // fighter's table.
    EXPECT_THROW(db.FindAbilityAdjustment(DataManager::Job::NONE), vm::MissingRecordError);
}

// The level is one more than the number of thresholds reached, capped at the table's length. 299
// has reached only 100 and gives 2, 300 gives 3, and 10000 has passed all three thresholds but
// stays at 3.
TEST(DataManager, TheExperienceTableGivesLevelsFromOne) {
    DataManager db = BuildDatabase(MinimalDatabaseJson()); // Exp = [100, 300, 600]
    const std::pair<int, int> levels[] = {{0, 1},   {99, 1},  {100, 2},  {299, 2},
                                          {300, 3}, {599, 3}, {10000, 3}};
    // The pairs sit on both sides of each step, which pins that reaching a threshold exactly is
    // enough to rise.
    for (const auto& [exp, level] : levels) {
        EXPECT_EQ(db.GetLevelForExp(exp), level) << exp;
    }
    EXPECT_EQ(db.GetExpForLevel(1), 100);
    EXPECT_EQ(db.GetExpForLevel(3), 600);
    // Level 7 is past the three entries, so the last threshold answers, as it does for level 3.
    EXPECT_EQ(db.GetExpForLevel(7), 600);
}

TEST(DataManager, JobTablesPickTheJobAndStopAtTheirLastRow) {
    json document = MinimalDatabaseJson();
    // The archer gets two rows with a Dex of their own, so that a lookup falling through to the
    // fighter's table would show at once.
    document["CharacterArcher"] =
        json::array({{{"Level", 1}, {"Dex", 13}}, {{"Level", 2}, {"Dex", 15}}});
    document["ArcherStatsMatrix"] = json::array({{{"Stats", "Dex"}, {"PhyAtkBow", 300}}});
    DataManager db = BuildDatabase(document);
    EXPECT_EQ(db.GetLevelData(DataManager::Job::ARCHER, 2)->Dex, 15);
    // There is no row for level 40; the second and last row serves every level from 2 up.
    EXPECT_EQ(db.GetLevelData(DataManager::Job::ARCHER, 40)->Dex, 15);
    EXPECT_EQ(db.GetLevelData(DataManager::Job::FIGHTER, 1)->Str, 10);
    EXPECT_EQ(db.GetLevelData(DataManager::Job::NONE, 2)->Str, 12)
        << "any other job reads the fighter's table";
    EXPECT_EQ(db.GetStatsMatrix(DataManager::Job::ARCHER)[0].Stats, "Dex");
    EXPECT_EQ(db.GetStatsMatrix(DataManager::Job::MAGE)[0].Stats, "Str");
}

// The row chosen is the last one whose Level is not above the dungeon level plus one. With rows at
// 1, 11 and 21, dungeon level 9 compares as 10 and stays on row 1, while 10 compares as 11 and
// moves to row 11.
TEST(DataManager, EachLevelRowServesTheLevelsUpToTheNextRow) {
    // Returns a database whose Level table holds just the given starting levels, with the other
    // columns the same in each row.
    auto rowsAt = [](std::initializer_list<int> starts) {
        json document = MinimalDatabaseJson();
        document["Level"] = json::array();
        // IDs go up while the starts are written downwards, so for 1, 11, 21 the row at 21 gets
        // the lowest ID. Sorting by ID instead of Level would leave the wrong row first.
        int id = 40001;
        // Listed out of order: Build sorts them.
        for (auto it = std::rbegin(starts); it != std::rend(starts); ++it) {
            document["Level"].push_back({{"ID", id++},
                                         {"Level", *it},
                                         {"MapType", "Crypt"},
                                         {"RoomWidth", 9},
                                         {"RoomHeight", 9},
                                         {"CorridorLengthMin", 1},
                                         {"CorridorLengthMax", 3},
                                         {"CorridorWidth", 1},
                                         {"CriticalPathDepth", 3}});
        }
        return BuildDatabase(document);
    };
    DataManager three = rowsAt({1, 11, 21});
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 11}, {19, 11}, {20, 21}, {500, 21}};
    for (const auto& [level, rowLevel] : cases) {
        EXPECT_EQ(three.GetLevelConfigDataByLevel(level)->Level, rowLevel)
            << "dungeon level " << level;
    }
    EXPECT_EQ(three.Level[0].Level, 1);

    // No row covers the levels before 5 here, so the first row has to serve them. Level 9 compares
    // as 10 and already takes the second row.
    DataManager late = rowsAt({5, 10});
    EXPECT_EQ(late.GetLevelConfigDataByLevel(0)->Level, 5);
    EXPECT_EQ(late.GetLevelConfigDataByLevel(9)->Level, 10);
}

// A direct enemy is the table's own row, shared by every caller. A template enemy is made anew for
// each request from a template and the EnemyLevel row of the wanted level.
TEST(DataManager, EnemyLookupsByTypeShareDirectRowsAndCopyTemplates) {
    json document = MinimalDatabaseJson();
    document["Enemy"] =
        json::array({{{"ID", 10001}, {"Prefab", "MapItem/TreasureBox"}, {"enemyDataType", 1}}});
    document["EnemyTemplate"] =
        json::array({{{"ID", 60001},
                      {"Prefab", "GraveRat"},
                      {"MaxHP", 10},
                      {"ItemGrades", json::array({{{"ItemGrade", 1}, {"Weight", 3}}})}}});
    document["EnemyLevel"] = json::array({{{"Level", 4}, {"PlayerKillFactor", 8}}});
    DataManager db = BuildDatabase(document);

    // EnemyLevel has a row for level 4 only. Asking at level 0 still works because a direct enemy
    // does not use the level.
    auto direct1 = db.FindEnemyConfigData(EnemyWeight::EnemyDataType::Direct, 10001, 0);
    auto direct2 = db.FindEnemyConfigData(EnemyWeight::EnemyDataType::Direct, 10001, 4);
    EXPECT_EQ(direct1, direct2);
    EXPECT_EQ(direct1, db.FindEnemyConfigData(10001));
    EXPECT_EQ(direct1->enemyDataType, EnemyWeight::EnemyDataType::Direct)
        << "a row of the Enemy table is Direct";

    auto copy1 = db.FindEnemyConfigData(EnemyWeight::EnemyDataType::Template, 60001, 4);
    auto copy2 = db.FindEnemyConfigData(EnemyWeight::EnemyDataType::Template, 60001, 4);
    // Separate objects, so a change to one enemy made from the template reaches neither the next
    // one nor the template itself.
    EXPECT_NE(copy1, copy2);
    EXPECT_NE(copy1, db.FindEnemyTemplateData(60001));
    EXPECT_EQ(copy1->enemyDataType, EnemyWeight::EnemyDataType::Template);
    EXPECT_EQ(copy1->ID, 60001);
    // The drop grades must come along in the copy, with the number 1 from the document turned into
    // the grade Green.
    ASSERT_EQ(copy1->itemGrades.size(), 1u);
    EXPECT_EQ(copy1->itemGrades[0].weight, 3);
    EXPECT_EQ(copy1->itemGrades[0].obj, vm::ItemGradeConfig::ItemGrade::Green);
    // Enemy levels need an exact row: level 5 is not clamped to 4 as job levels would be, it
    // throws.
    EXPECT_THROW(db.FindEnemyConfigData(EnemyWeight::EnemyDataType::Template, 60001, 5),
                 vm::MissingRecordError);
    // A type outside the known kinds is an argument error and must not be mistaken for a missing
    // record.
    EXPECT_THROW(db.FindEnemyConfigData(static_cast<EnemyWeight::EnemyDataType>(2), 60001, 4),
                 std::invalid_argument);
}

// Entries follow the order of the rows, and each one pairs a weight with a pointer to its config
// row.
TEST(DataManager, TheExtraAttributeTableBecomesAWeightedList) {
    json document = MinimalDatabaseJson();
    document["ItemExtraStatusConfig"] = json::array({{{"ExtraStatus", "ExtraStr"}, {"Weight", 100}},
                                                     {{"ExtraStatus", "GoldPct"}, {"Weight", 15}}});
    DataManager db = BuildDatabase(document);
    const auto& weights = db.itemExtraStatusWeight();
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].weight, 100);
    EXPECT_EQ(weights[0].obj->ExtraStatus, "ExtraStr");
    EXPECT_EQ(weights[1].obj->ExtraStatus, "GoldPct");
}

// The factor is a percentage of the base added once per purchase, without compounding: 100 at 50
// percent costs 200 after two purchases, not 225.
TEST(ShopItemConfigData, PricesRiseByTheFactorPerPurchase) {
    vm::ShopItemConfigData row;
    row.BaseGold = 100;
    row.LevelFactorGold = 50;
    EXPECT_EQ(row.Gold(0), 100);
    EXPECT_EQ(row.Gold(1), 150);
    EXPECT_EQ(row.Gold(2), 200);
    row.BaseGold = 7;
    row.LevelFactorGold = 15;
    EXPECT_EQ(row.Gold(0), 7);
    // 7 with 15 percent is 8.05 and then 9.1, and the fraction is dropped to give 8 and 9.
    EXPECT_EQ(row.Gold(1), 8);
    EXPECT_EQ(row.Gold(2), 9);
    row.BaseGem = 60;
    row.LevelFactorGem = 50;
    EXPECT_EQ(row.Gem(3), 150);
    EXPECT_EQ(row.Gem(0), 60);

    row.Value = 2;
    // The purchased value has no base part: it is Value times the purchases, 2 * 3 = 6, and so 0
    // before the first one.
    EXPECT_EQ(row.PurchasedValue(3), 6);
    row.ExtraStats.ExtraHit = {3};
    EXPECT_EQ(row.GetCurrentExtraStats(2, false).ExtraHit, 6);
    // The flag counts one purchase more than were made, so 3 per purchase gives 3 * 3 = 9 instead
    // of 3 * 2 = 6.
    EXPECT_EQ(row.GetCurrentExtraStats(2, true).ExtraHit, 9);
}

TEST(StatsMatrixConfigData, TheWeaponKindPicksThePhysicalAttackColumn) {
    // Every column gets a different number, so the value returned tells which column was read.
    vm::StatsMatrixConfigData row;
    row.PhyAtkUnarmed = 1;
    row.PhyAtkSword = 2;
    row.PhyAtkBow = 3;
    row.PhyAtkDagger = 4;
    row.PhyAtkSpear = 5;
    row.PhyAtkMace = 6;
    row.PhyAtkStaff = 7;
    using Sub = vm::UIItemSubType;
    // The three sword kinds share one column. Kinds that are no weapon, such as a helm or a
    // potion, fall back to the unarmed column.
    const std::pair<Sub, int> cases[] = {
        {Sub::SingleHandSword, 2}, {Sub::TwoHandSword, 2}, {Sub::DualSword, 2}, {Sub::Bow, 3},
        {Sub::Dagger, 4},          {Sub::Spear, 5},        {Sub::Mace, 6},      {Sub::Staff, 7},
        {Sub::LightHelm, 1},       {Sub::Potion, 1},
    };
    DataManager db = BuildDatabase(MinimalDatabaseJson());
    for (const auto& [sub, column] : cases) {
        auto weapon = std::make_shared<vm::ItemConfigData>();
        weapon->ItemSubTypeValue = static_cast<int>(sub);
        vm::ItemData item(db, weapon, nullptr);
        EXPECT_EQ(row.GetPhyAtk(&item), column) << static_cast<int>(sub);
    }
    // An empty weapon slot counts as unarmed too, so null is a valid argument.
    EXPECT_EQ(row.GetPhyAtk(static_cast<const vm::ItemData*>(nullptr)), 1);
}

TEST(StatusConfigData, TheChanceRollReadsTheChanceAtTheLevel) {
    auto script = std::make_shared<testing_support::ScriptedRandom>(1, true);
    // The rolls come out in the order pushed: 30 for the first check, 31 for the second.
    script->PushInts({30, 31});
    testing_support::RandomScope scope(script);
    vm::StatusConfigData row;
    row.Chance = {10, 30};
    // Level 5 is past the two chances, so the last one, 30, applies. The roll of 30 still hits,
    // which shows that the chance itself is included.
    EXPECT_TRUE(row.CheckHitByLevel(5));
    EXPECT_FALSE(row.CheckHitByLevel(1));
    EXPECT_FALSE(row.Stackable());
}

TEST(DropRate, DropsByItsRateOutOf10000) {
    auto script = std::make_shared<testing_support::ScriptedRandom>(1, true);
    script->PushInt(9999);
    testing_support::RandomScope scope(script);
    // A full rate must drop even on a roll as high as 9999, and a rate of 0 must not drop at all.
    EXPECT_TRUE(vm::DropRate(10000, 52000).IsDrop());
    EXPECT_FALSE(vm::DropRate(0, 52000).IsDrop());
    EXPECT_EQ(script->IntRequests()[0], std::make_pair(0, 10000));
}

// The message names the game database once, then what is wrong with its text.
TEST(DataManager, ATextThatIsNoJsonIsNamedOnce) {
    try {
        DataManager::FromJsonText("{\"Items\": [");
        ADD_FAILURE() << "took text that is no JSON";
    } catch (const DatabaseError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the words.
        EXPECT_EQ(message.rfind("Game database: not valid JSON", 0), 0u) << message;
        // The opening words have a capital G; a second, lower-case mention further on would mean
        // that the name was added twice on the way up.
        EXPECT_EQ(message.find("game database", 1), std::string::npos) << message;
    }
}
