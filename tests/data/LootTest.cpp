/*
 * Checks how an enemy template is scaled to a level and how its drops become items with a grade,
 * core stats, extra attributes or spell book skills. Most tests take rows from a small JSON
 * database, roll drops through the enemy row and compare the items with the ranges in the grade
 * table. Randomness comes from a RandomScope that lasts as long as the object lives: a seeded one
 * for shares and ranges, a scripted one where the exact draws and the requested bounds matter. The
 * scope therefore has to exist before the first roll.
 */
#include "data/DataManager.h"
#include "data/DataUtils.h"
#include "data/EnemyData.h"
#include "foundation/Utils.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

using nlohmann::json;
using testing_support::BuildDatabase;
using testing_support::MinimalDatabaseJson;
using testing_support::RandomScope;
using vm::DataManager;
using vm::EnemyConfigData;
using vm::EnemyLevelData;
using Grade = vm::ItemGradeConfig::ItemGrade;

namespace {

// The worked example: a bare template scaled to an enemy level of 10.
EnemyLevelData LevelTen() {
    // The numbers give results with fractions, so the rounding shows: Atk 40, MonsterDef 10 and
    // factor 3 lead to 109.09 hit points before rounding up, HP 200 and Def 25 to an attack of
    // 62.5.
    EnemyLevelData level;
    level.Level = 10;
    level.HP = 200;
    level.Def = 25;
    level.Atk = 40;
    level.MonsterDef = 10;
    level.MonsterKillFactor = 3;
    level.PlayerKillFactor = 4;
    // A drop rate is written as the rate first and the item ID second.
    level.DropRates = {{500, 55002}};
    return level;
}

// Builds on the minimal database, whose first item is the sword 50100 that most rolls use. The
// tests below repeat many of these numbers in their expectations, so a changed row usually needs
// changed tests.
json LootDatabaseJson() {
    json db = MinimalDatabaseJson();
    // MinRange and MaxRange are per cents applied to core stats; MinAttributes and MaxAttributes
    // bound the number of extra attributes. Both upper ends are exclusive: grade 0 with 0 and 1
    // never gets an extra attribute, grade 2 with 2 and 4 gets two or three. GrowthRate is the
    // weight a grade gains per enemy level.
    db["ItemGrade"] = json::array({
        {{"Grade", 0},
         {"MinRange", 90},
         {"MaxRange", 110},
         {"MinAttributes", 0},
         {"MaxAttributes", 1},
         {"Gold", 100}},
        {{"Grade", 1},
         {"MinRange", 100},
         {"MaxRange", 115},
         {"MinAttributes", 1},
         {"MaxAttributes", 2},
         {"Gold", 150},
         {"GrowthRate", 3}},
        {{"Grade", 2},
         {"MinRange", 110},
         {"MaxRange", 125},
         {"MinAttributes", 2},
         {"MaxAttributes", 4},
         {"Gold", 220},
         {"GrowthRate", 2}},
        {{"Grade", 3},
         {"MinRange", 120},
         {"MaxRange", 135},
         {"MinAttributes", 3},
         {"MaxAttributes", 5},
         {"Gold", 350},
         {"GrowthRate", 1}},
        {{"Grade", 4},
         {"MinRange", 135},
         {"MaxRange", 150},
         {"MinAttributes", 4},
         {"MaxAttributes", 6},
         {"Gold", 600},
         {"GrowthRate", 1}},
    });
    // An attribute can be rolled only if it is both in this table and in the item's own pool.
    // ExtraDex is here but not in the sword's pool, which leaves the sword four candidates.
    db["ItemExtraStatusConfig"] = json::array({
        {{"ExtraStatus", "ExtraStr"}, {"Weight", 100}},
        {{"ExtraStatus", "ExtraCrit"}, {"Weight", 40}},
        {{"ExtraStatus", "ExtraHit"}, {"Weight", 50}},
        {{"ExtraStatus", "PhyLifeStealPct"}, {"Weight", 10}},
        {{"ExtraStatus", "ExtraDex"}, {"Weight", 100}},
    });
    // A sword with a pool of four attributes, one of them large; a tonic; a loot item.
    db["Items"][0]["CoreStats"] = {{"ExtraPhyAtk", 10}, {"ExtraHit", 3}, {"ExtraCrit", -2}};
    // The values fall into different reduction bands: 5 is never reduced, 8 by at most 1, 12 by at
    // most 4 and 50 by at most 9.
    db["Items"][0]["ExtraStats"] = {
        {"ExtraStr", 5}, {"ExtraCrit", 50}, {"ExtraHit", 12}, {"PhyLifeStealPct", 8}};
    db["Items"][0]["Status"] = {30001};
    db["Items"].push_back({{"ID", 55002}, {"ItemTypeValue", 12}, {"ItemSubTypeValue", 1200}});
    db["Status"] = json::array({{{"ID", 30001}, {"Class", "Poison"}}});
    // A rate of 10000 always drops and a rate of 0 never does, so a roll of this table has a known
    // result. The grade weights add up to 1000, which lets them be read as thousandths at level 0.
    db["EnemyTemplate"] = json::array({{{"ID", 60001},
                                        {"Prefab", "GraveRat"},
                                        {"MaxHP", 10},
                                        {"PhyAtk", 2},
                                        {"Crit", 5},
                                        {"CritDmg", 150},
                                        {"MonsterKillFactor", 1},
                                        {"DropRates",
                                         {{{"ItemId", 50100}, {"Rate", 10000}},
                                          {{"ItemId", 52000}, {"Rate", 0}},
                                          {{"ItemId", 55002}, {"Rate", 10000}}}},
                                        {"ItemGrades",
                                         {{{"ItemGrade", 0}, {"Weight", 700}},
                                          {{"ItemGrade", 1}, {"Weight", 240}},
                                          {{"ItemGrade", 2}, {"Weight", 50}},
                                          {{"ItemGrade", 3}, {"Weight", 9}},
                                          {{"ItemGrade", 4}, {"Weight", 1}}}},
                                        {"Skills", {{{"SkillId", 20001}, {"Weight", 1}}}}}});
    db["Enemy"] = json::array(
        {{{"ID", 10003},
          {"Prefab", "MapItem/Urn"},
          {"DropRates",
           {{{"ItemId", 52000}, {"Rate", 10000}}, {{"ItemId", 55002}, {"Rate", 10000}}}}}});
    // This row's own drop entry is added to the template's three when the template is scaled,
    // which makes four.
    json level = {{"Level", 10},
                  {"HP", 200},
                  {"Def", 25},
                  {"Atk", 40},
                  {"MonsterDef", 10},
                  {"MonsterKillFactor", 3},
                  {"PlayerKillFactor", 4},
                  {"DropRates", {{{"ItemId", 52000}, {"Rate", 2500}}}}};
    db["EnemyLevel"] = json::array({level});
    return db;
}

// The test framework makes a new fixture object for each test, so each one has its own database
// and cannot pass a changed row on to the next.
class Loot : public ::testing::Test {
protected:
    DataManager db = BuildDatabase(LootDatabaseJson());
};

// Counts the keys that are not zero. That equals the number of attributes drawn only while no
// reduction can bring a pool value down to 0, which holds for the pools used here.
int CountAttributes(const vm::ExtraStats& stats) {
    int n = 0;
    for (std::size_t i = 0; i < vm::ExtraStats::KeyCount; ++i) {
        n += stats[i] != 0 ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(TemplateScaling, TheWorkedExampleOfABareTemplate) {
    EnemyConfigData bare;
    bare.ID = 60099;
    bare.Crit = 7;
    bare.CritDmg = 150;
    bare.DropRates = {{100, 50100}};
    EnemyConfigData scaled = bare.BuildEnemyData(LevelTen());
    EXPECT_EQ(scaled.Level, 10);
    EXPECT_EQ(scaled.MonsterKillFactor, 3.0f);
    EXPECT_EQ(scaled.PlayerKillFactor, 4.0f);
    // The 110 in the divisor is 100 plus the MonsterDef of 10.
    EXPECT_EQ(scaled.MaxHP, 110); // ceil(3 x 40 x 100/110)
    EXPECT_EQ(scaled.MaxMP, 999);
    // The 0.8 is 100 / (100 + Def) with Def 25. The physical attack is rounded up first, and the
    // magical attack is half of that rounded value: 31.5 becomes 32.
    EXPECT_EQ(scaled.PhyAtk, 63); // ceil(200 / 4 / 0.8)
    EXPECT_EQ(scaled.MagAtk, 32); // ceil(63 x 0.5)
    EXPECT_EQ(scaled.PhyDef, 10);
    EXPECT_EQ(scaled.MagDef, 10);
    EXPECT_EQ(scaled.Hit, 140);
    EXPECT_EQ(scaled.Dodge, 20);
    // In single precision 10 x 0.3f rounds to exactly 3, so the ceiling adds nothing and the sum
    // is 13.
    EXPECT_EQ(scaled.AvoidCrit, 13); // ceil(3.0000001) + 10
    EXPECT_EQ(scaled.Crit, 7);
    EXPECT_EQ(scaled.CritDmg, 150);
    // The template's own entries come first and those of the level follow.
    ASSERT_EQ(scaled.DropRates.size(), 2u);
    EXPECT_EQ(scaled.DropRates[0].ItemId, 50100);
    EXPECT_EQ(scaled.DropRates[1].ItemId, 55002);

    // The template itself is untouched.
    EXPECT_EQ(bare.Level, 0);
    EXPECT_EQ(bare.MaxHP, 0);
    EXPECT_EQ(bare.MaxMP, 0);
    EXPECT_EQ(bare.MonsterKillFactor, 0.0f);
    EXPECT_EQ(bare.DropRates.size(), 1u);
}

TEST(TemplateScaling, AvoidCritUsesTheSinglePrecisionThreeTenths) {
    // 0.3f is a little above 0.3: level 50 gives 15.000001 -> 16 and level 100 31.
    const std::pair<int, int> cases[] = {{50, 26}, {100, 41}, {1, 11}, {90, 38}};
    // At level 50 the single precision product lies just above 15, so the ceiling is 16 and the
    // sum 26; double precision with 0.3 would give 25. Level 1 shows the plain case: 0.3 becomes
    // 1, plus 10.
    for (const auto& [levelNumber, avoidCrit] : cases) {
        EnemyLevelData level = LevelTen();
        level.Level = levelNumber;
        EXPECT_EQ(EnemyConfigData{}.BuildEnemyData(level).AvoidCrit, avoidCrit) << levelNumber;
    }
}

// Two divisors can become zero. The default template adds nothing to the level's PlayerKillFactor
// of 0, and a Def of -100 makes 100 + Def vanish. Both end in an exception before a result is
// returned.
TEST(TemplateScaling, AScalingThatWouldDivideByZeroIsRefused) {
    EnemyLevelData level = LevelTen();
    level.PlayerKillFactor = 0;
    EXPECT_THROW(EnemyConfigData{}.BuildEnemyData(level), std::invalid_argument);
    level = LevelTen();
    level.Def = -100;
    EXPECT_THROW(EnemyConfigData{}.BuildEnemyData(level), std::invalid_argument);
}

TEST_F(Loot, TemplateLookupsGiveIndependentScaledCopiesAndLeaveTheRowAlone) {
    using Type = vm::EnemyWeight::EnemyDataType;
    // The same arguments twice: the pointers must differ, so that changing one enemy's data cannot
    // reach another enemy.
    auto a = db.FindEnemyConfigData(Type::Template, 60001, 10);
    auto b = db.FindEnemyConfigData(Type::Template, 60001, 10);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->MaxHP, b->MaxHP);
    // MonsterKillFactor 1 + 3: ceil(4 x 40 x 100/110) = 146, on the template's 10.
    EXPECT_EQ(a->MaxHP, 156);
    EXPECT_EQ(a->enemyDataType, Type::Template);
    EXPECT_EQ(a->DropRates.size(), 4u);
    EXPECT_EQ(a->itemGrades.size(), 5u);
    auto row = db.FindEnemyTemplateData(60001);
    EXPECT_EQ(row->MaxHP, 10);
    EXPECT_EQ(row->Level, 0);
    EXPECT_EQ(row->DropRates.size(), 3u);
    // A direct lookup does not scale, so both calls return the very same row object.
    EXPECT_EQ(db.FindEnemyConfigData(Type::Direct, 10003, 0), db.FindEnemyConfigData(10003));

    auto enemy = vm::EnemyData::Create(db, vm::IShopPurchases::None(), 60001, 10);
    EXPECT_EQ(enemy->GetMaxHP(), 156);
    EXPECT_EQ(enemy->GetLevel(), 10);
    // A new enemy starts with its hit points full.
    EXPECT_EQ(enemy->GetHP(), 156);
}

// With rates of 10000, 0 and 10000 each roll gives exactly the first and the third entry. Fifty
// rolls must therefore count 50, 0 and 50, whatever the seed.
TEST_F(Loot, DropTablesRollEveryEntryByItsChanceAndNeverReorderTheRow) {
    RandomScope random(11);
    auto row = db.FindEnemyTemplateData(60001); // rates 10000, 0, 10000
    // A copy, because the row itself is compared with it after the rolls; a roll that shuffled the
    // list in place would change the row for later lookups.
    const std::vector<vm::DropRate> before = row->DropRates;
    std::multiset<int> seen;
    for (int i = 0; i < 50; ++i) {
        auto drops = row->GenerateDrops(db);
        ASSERT_EQ(drops.size(), 2u);
        for (const auto& drop : drops) {
            seen.insert(drop->ItemConfigId);
            EXPECT_EQ(drop->Qty, 1);
            EXPECT_FALSE(drop->ItemId.empty());
        }
    }
    EXPECT_EQ(seen.count(52000), 0u);
    EXPECT_EQ(seen.count(50100), 50u);
    EXPECT_EQ(seen.count(55002), 50u);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(row->DropRates[i].ItemId, before[i].ItemId);
    }
}

TEST_F(Loot, AFixedNumberOfDropsTakesDifferentEntriesWithoutChanceRolls) {
    RandomScope random(5);
    auto urn = db.FindEnemyConfigData(10003);
    // The urn's table has two entries and none is taken twice, so asking for three gives two.
    EXPECT_EQ(urn->GenerateDrops(db, 3).size(), 2u);
    EXPECT_TRUE(urn->GenerateDrops(db, 0).empty());
    auto rat = db.FindEnemyTemplateData(60001);
    // Collects which entry comes first over 40 draws. All three must turn up, which also shows
    // that the order of the table does not decide the draw.
    std::set<int> firsts;
    for (int i = 0; i < 40; ++i) {
        auto drops = rat->GenerateDrops(db, 2);
        ASSERT_EQ(drops.size(), 2u);
        EXPECT_NE(drops[0]->ItemConfigId, drops[1]->ItemConfigId);
        firsts.insert(drops[0]->ItemConfigId);
    }
    // The rate-0 tonic is as likely as any other entry when no chance is rolled.
    EXPECT_EQ(firsts, (std::set<int>{50100, 52000, 55002}));
}

TEST_F(Loot, NonEquipableDropsAreWhiteWithTheirRowsStatuses) {
    RandomScope random(3);
    auto rat = db.FindEnemyTemplateData(60001);
    // Repeated because one roll would prove little: by weight a random grade would be White in 70
    // per cent of the cases, but twenty times in a row in fewer than 1 in 1000.
    for (int i = 0; i < 20; ++i) {
        auto loot = rat->CreateItemFromDrop(db, {10000, 55002});
        EXPECT_EQ(loot->Grade, Grade::White);
        EXPECT_EQ(loot->CoreStats, vm::ExtraStats{});
        EXPECT_EQ(loot->ExtraStats, vm::ExtraStats{});
    }
    // The grade of the sword is random, so only the parts that come straight from its row are
    // checked.
    auto sword = rat->CreateItemFromDrop(db, {10000, 50100});
    EXPECT_EQ(sword->Status, (std::vector<int>{30001}));
    EXPECT_EQ(sword->ItemConfigId, 50100);
}

TEST_F(Loot, HigherEnemyLevelsShiftTheGradesTowardLargerGrowthRates) {
    // Weights 700, 240, 50, 9, 1 plus growth 0, 3, 2, 1, 1 per level: at level 100 the
    // total is 1000 + 700, Green alone 540.
    EnemyConfigData rat = *db.FindEnemyTemplateData(60001);
    // Works on the copy above, so setting the level leaves the database row alone. Each call opens
    // its own scope with the same seed, so neither share depends on the other call.
    auto greenShare = [&](int level) {
        rat.Level = level;
        RandomScope random(21);
        int green = 0;
        for (int i = 0; i < 4000; ++i) {
            green += rat.RandomItemGrade(db) == Grade::Green ? 1 : 0;
        }
        return green / 4000.0;
    };
    // At level 0 the share is 240 of 1000. At level 100 Green has 240 + 3 x 100 = 540 of 1700,
    // about 0.318. With 4000 rolls the standard error is below 0.01, so 0.03 leaves ample room.
    EXPECT_NEAR(greenShare(0), 0.24, 0.03);
    EXPECT_NEAR(greenShare(100), 540.0 / 1700.0, 0.03);
}

TEST(CoreStatRoll, EachPositiveStatScalesByAPerCentOfTheGradesRange) {
    vm::ItemGradeConfig grade;
    grade.MinRange = 90;
    grade.MaxRange = 110;
    vm::ExtraStats core;
    core.ExtraPhyAtk = 10;
    core.ExtraCrit = -2;
    core.ExtraHit = 0;
    // Uniform r in [90, 110): ceil(10 x r / 100) runs from ceil(9.0) = 9 to ceil(10.9) = 11.
    auto script = std::make_shared<testing_support::ScriptedRandom>(1, true);
    // Five numbers for five calls: only the positive ExtraPhyAtk takes a draw. The numbers sit at
    // the edges of the rounding: 90 gives 9, 91 gives 9.1 and so 10, 100 gives 10, 101 and 109
    // give 11.
    script->PushInts({90, 91, 100, 101, 109});
    RandomScope scope(script);
    std::vector<int> rolled;
    for (int i = 0; i < 5; ++i) {
        vm::ExtraStats stats = core.BuildWithGrade(grade);
        rolled.push_back(stats.ExtraPhyAtk);
        // A negative core stat does not carry over to the item; it ends as 0, like a stat that was
        // 0.
        EXPECT_EQ(stats.ExtraCrit, 0);
        EXPECT_EQ(stats.ExtraHit, 0);
    }
    EXPECT_EQ(rolled, (std::vector<int>{9, 10, 10, 11, 11}));
    EXPECT_EQ(script->IntRequests().front(), std::make_pair(90, 110));
}

TEST(ExtraAttributeRoll, AttributesComeOffTheirPoolValueByARangeThatGrowsWithIt) {
    struct Case {
        int value;
        int limit; // the reduction is in [0, limit)
    };
    // The values stand on both sides of each step in the limit. From 41 on the limit in these
    // cases is a fifth of the value rounded up, so 41 gives 9, 50 gives 10 and 100 gives 20; the
    // limit for 40 is therefore higher than the one for 41.
    const Case cases[] = {{5, 1},  {-3, 1},  {6, 2},   {10, 2}, {11, 5},  {20, 5},  {21, 8},
                          {30, 8}, {31, 10}, {40, 10}, {41, 9}, {50, 10}, {100, 20}};
    for (const Case& c : cases) {
        // A new script for each case keeps its list of requests down to the single call under
        // test.
        auto script = std::make_shared<testing_support::ScriptedRandom>(1, false);
        RandomScope scope(script);
        vm::ExtraStats::RangeOfAttribute(c.value);
        ASSERT_EQ(script->IntRequests().size(), 1u);
        EXPECT_EQ(script->IntRequests()[0], std::make_pair(0, c.limit)) << c.value;
    }
    RandomScope random(9);
    std::set<int> reductions;
    for (int i = 0; i < 500; ++i) {
        int r = vm::ExtraStats::RangeOfAttribute(50);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 9);
        reductions.insert(r);
        EXPECT_EQ(vm::ExtraStats::RangeOfAttribute(5), 0);
    }
    // The limit for 50 is 10 and exclusive, so the reductions are 0 to 9, and 500 draws are enough
    // to meet all ten.
    EXPECT_EQ(reductions.size(), 10u);
}

TEST_F(Loot, ExtraAttributesAreDifferentKeysOfThePoolUpToTheDrawnCount) {
    RandomScope random(17);
    vm::ExtraStats pool;
    pool.ExtraStr = 5;
    pool.ExtraCrit = 50;
    pool.ExtraHit = 12;
    pool.GoldPct = 9; // not in the weighted table: never drawn
    for (int i = 0; i < 200; ++i) {
        // Three of the pool's four keys are in the weighted table, so a count of 2 can always be
        // met. The bounds below follow from the reductions: 50 less 0 to 9, 12 less 0 to 4, and 5
        // unchanged.
        vm::ExtraStats rolled = pool.RandomAttributes(db.itemExtraStatusWeight(), 2);
        EXPECT_EQ(CountAttributes(rolled), 2);
        EXPECT_EQ(rolled.GoldPct, 0);
        EXPECT_TRUE(rolled.ExtraStr == 0 || rolled.ExtraStr == 5);
        EXPECT_TRUE(rolled.ExtraCrit == 0 || (rolled.ExtraCrit >= 41 && rolled.ExtraCrit <= 50));
        EXPECT_TRUE(rolled.ExtraHit == 0 || (rolled.ExtraHit >= 8 && rolled.ExtraHit <= 12));
    }
    // A count larger than the pool gives each candidate once: three, since GoldPct is not among
    // them.
    EXPECT_EQ(CountAttributes(pool.RandomAttributes(db.itemExtraStatusWeight(), 9)), 3);
    vm::ExtraStats single;
    single.ExtraDex = 4;
    EXPECT_EQ(single.RandomAttributes(db.itemExtraStatusWeight(), 3).ExtraDex, 4);
    EXPECT_EQ(vm::ExtraStats{}.RandomAttributes(db.itemExtraStatusWeight(), 3), vm::ExtraStats{});
    EXPECT_EQ(pool.RandomAttributes(db.itemExtraStatusWeight(), 0), vm::ExtraStats{});
}

// A thousand seeded rolls of the sword stay inside every documented range.
TEST_F(Loot, AThousandSeededRollsStayInsideTheDocumentedRanges) {
    RandomScope random(2024);
    // At level 10 the weights are 700, 270, 70, 19 and 11 of 1070. The rarest grade is expected
    // about ten times in 1000 rolls, which is why all five can be required at the end.
    auto rat = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, 60001, 10);
    std::map<Grade, int> grades;
    std::map<Grade, std::set<int>> counts;
    for (int i = 0; i < 1000; ++i) {
        auto item = rat->CreateItemFromDrop(db, {10000, 50100});
        grades[item->Grade] += 1;
        auto gradeRow = db.FindItemGradeConfig(item->Grade);
        // Core: ceil(10 x r / 100) and ceil(3 x r / 100) for r in [MinRange, MaxRange).
        int lo = (10 * gradeRow->MinRange + 99) / 100;
        // MaxRange is exclusive, so the highest draw is one less. Adding 99 before the division by
        // 100 rounds up in whole numbers: for White, 10 x 109 + 99 = 1189 gives 11.
        int hi = (10 * (gradeRow->MaxRange - 1) + 99) / 100;
        EXPECT_GE(item->CoreStats.ExtraPhyAtk, lo);
        EXPECT_LE(item->CoreStats.ExtraPhyAtk, hi);
        EXPECT_GE(item->CoreStats.ExtraHit, (3 * gradeRow->MinRange + 99) / 100);
        EXPECT_LE(item->CoreStats.ExtraHit, (3 * (gradeRow->MaxRange - 1) + 99) / 100);
        EXPECT_EQ(item->CoreStats.ExtraCrit, 0);
        // At most four candidates in the pool.
        int n = CountAttributes(item->ExtraStats);
        // The lower bound is capped at 4 because the sword's pool has no more candidates, however
        // many the grade asks for.
        EXPECT_GE(n, std::min(gradeRow->MinAttributes, 4));
        EXPECT_LT(n, gradeRow->MaxAttributes);
        EXPECT_LE(n, 4);
        counts[item->Grade].insert(n);
        EXPECT_TRUE(item->ExtraStats.ExtraCrit == 0 ||
                    (item->ExtraStats.ExtraCrit >= 41 && item->ExtraStats.ExtraCrit <= 50));
        EXPECT_TRUE(
            item->ExtraStats.PhyLifeStealPct == 0 ||
            (item->ExtraStats.PhyLifeStealPct >= 7 && item->ExtraStats.PhyLifeStealPct <= 8));
    }
    // Every grade shows up, and Blue (2 to 3 attributes) shows both counts.
    EXPECT_EQ(grades.size(), 5u);
    EXPECT_EQ(counts[Grade::White], (std::set<int>{0}));
    EXPECT_EQ(counts[Grade::Green], (std::set<int>{1}));
    EXPECT_EQ(counts[Grade::Blue], (std::set<int>{2, 3}));
}

// --- spell books ---------------------------------------------------------------------------

namespace {

// Builds a book whose skills all have the same weight of 10, so that only their number and repeats
// matter. A repeated ID in the argument stays a repeated entry in the list.
vm::ItemConfigData Book(std::vector<int> skills) {
    vm::ItemConfigData book;
    book.ID = 53001;
    for (int id : skills) {
        book.SkillList.push_back({id, 10, 0, 0});
    }
    return book;
}

} // namespace

TEST(SpellBook, PreparedAndAdvertSkillsAreDrawnOnceEach) {
    RandomScope random(42);
    struct Case {
        std::vector<int> skills;
        int pick;
        std::size_t prepared;
        std::size_t advert;
    };
    // Up to pick different skills are prepared first, then at most two of those left over are
    // offered as advert skills. Three skills with a pick of 2 leave one advert skill; five with a
    // pick of 3 leave two.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 2, 2, 2},
        {{1, 2, 3}, 2, 2, 1},
        {{1, 2}, 2, 2, 0},
        {{1, 2, 3, 4, 5}, 3, 3, 2},
        {{1, 2, 3}, 0, 0, 2},
        // The same skill listed twice is still offered once.
        {{7, 7, 8}, 2, 2, 0},
        {{7, 7, 7}, 2, 1, 0},
    };
    for (const Case& c : cases) {
        vm::ItemConfigData book = Book(c.skills);
        for (int round = 0; round < 20; ++round) {
            auto record = vm::DataUtils::CreateBook(&book, c.pick);
            // Stops before the optional lists are read, since reading an empty optional is
            // undefined.
            ASSERT_TRUE(record && record->PreparedSkillList && record->AdSkillList);
            EXPECT_EQ(record->ItemConfigId, 53001);
            EXPECT_EQ(record->Qty, 1);
            EXPECT_EQ(record->Grade, Grade::White);
            EXPECT_EQ(record->PreparedSkillList->size(), c.prepared);
            EXPECT_EQ(record->AdSkillList->size(), c.advert);
            std::set<int> all(record->PreparedSkillList->begin(), record->PreparedSkillList->end());
            all.insert(record->AdSkillList->begin(), record->AdSkillList->end());
            // The union is as large as both lists together only if no skill repeats within a list
            // or appears in both.
            EXPECT_EQ(all.size(), c.prepared + c.advert);
        }
    }
}

// The two cases differ: without a book there is no record, while a book without skills still gives
// a record with an ID, whose lists are absent and not merely empty.
TEST(SpellBook, NoBookAndABookWithoutSkills) {
    EXPECT_EQ(vm::DataUtils::CreateBook(nullptr, 2), nullptr);
    vm::ItemConfigData empty = Book({});
    auto record = vm::DataUtils::CreateBook(&empty, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->PreparedSkillList.has_value());
    EXPECT_FALSE(record->AdSkillList.has_value());
    EXPECT_FALSE(record->ItemId.empty());
}

TEST(SpellBook, SkillsAreDrawnByTheirWeights) {
    vm::ItemConfigData book;
    book.ID = 53001;
    // The second number of an entry is its weight, here 90 against 10. With a pick of 1 the single
    // prepared skill shows the first draw directly, so the heavy one should be there nine times in
    // ten.
    book.SkillList = {{1, 90, 0, 0}, {2, 10, 0, 0}};
    RandomScope random(8);
    int firstIsHeavy = 0;
    for (int i = 0; i < 2000; ++i) {
        firstIsHeavy +=
            vm::DataUtils::CreateBook(&book, 1)->PreparedSkillList->front() == 1 ? 1 : 0;
    }
    EXPECT_NEAR(firstIsHeavy / 2000.0, 0.9, 0.03);
}

namespace {

// The loot database with a spell book of four skills and a loot table of that book alone.
DataManager BookLootDatabase() {
    json db = LootDatabaseJson();
    db["Items"].push_back(testing_support::SpellBookItemJson());
    // Replaces the template's whole table. With one entry at 10000 both the rolled table and the
    // fixed draw are sure to return the book, so taking the first drop below is valid.
    db["EnemyTemplate"][0]["DropRates"] = {{{"ItemId", 53301}, {"Rate", 10000}}};
    return BuildDatabase(db);
}

} // namespace

// Follows a book through the ways a drop is made (a single entry, the rolled table and the fixed
// draw) and checks that other items stay without skill lists.
TEST(DroppedSpellBook, IsPreparedWithTheAccountsSkillsAndKeepsTheRestOfTheDrop) {
    using Drop = std::shared_ptr<vm::ItemDynamicData>;
    using Books = EnemyConfigData::BookSkills;
    // The row reference and the rolls in the cases refer to this database, so it is a named object
    // that lives until the end of the test.
    const DataManager db = BookLootDatabase();
    const EnemyConfigData& rat = *db.FindEnemyTemplateData(60001);
    struct Case {
        const char* name;
        std::function<Drop()> roll;
        int itemId;
        // Without a value the record carries no skill lists at all.
        std::optional<std::size_t> prepared;
        std::size_t advert;
    };
    // Books carries the number of skills to prepare and is a type of its own, because a plain
    // number passed to GenerateDrops means the number of drops. Without it two skills are
    // prepared. The book lists four: preparing 3 leaves 1 for the adverts, while preparing 1
    // leaves 3, of which two are offered.
    const Case cases[] = {
        {"a book from one drop entry",
         [&] {
             return rat.CreateItemFromDrop(db, {10000, 53301});
         },
         53301, 2, 2},
        {"a book with the account's three skills",
         [&] {
             return rat.CreateItemFromDrop(db, {10000, 53301}, Books{3});
         },
         53301, 3, 1},
        {"a book from the rolled table", [&] { return rat.GenerateDrops(db, Books{3}).at(0); },
         53301, 3, 1},
        {"a book from the fixed draw", [&] { return rat.GenerateDrops(db, 1, Books{1}).at(0); },
         53301, 1, 2},
        {"an equipable drop",
         [&] {
             return rat.CreateItemFromDrop(db, {10000, 50100});
         },
         50100, std::nullopt, 0},
        {"a loot item",
         [&] {
             return rat.CreateItemFromDrop(db, {10000, 55002}, Books{3});
         },
         55002, std::nullopt, 0},
    };
    const std::set<int> listed = {20001, 20003, 20011, 20059};
    // The rolls in the table run only in the loop below, so they all draw from this scope even
    // though they were written above it.
    RandomScope random(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 10; ++round) {
            Drop drop = c.roll();
            ASSERT_NE(drop, nullptr);
            EXPECT_EQ(drop->ItemConfigId, c.itemId);
            EXPECT_EQ(drop->Qty, 1);
            EXPECT_FALSE(drop->ItemId.empty());
            // A drop that is not a book has no lists at all, even when a number of skills was
            // passed along, as for the loot item.
            if (!c.prepared) {
                EXPECT_FALSE(drop->PreparedSkillList.has_value());
                EXPECT_FALSE(drop->AdSkillList.has_value());
                continue;
            }
            EXPECT_EQ(drop->Grade, Grade::White);
            ASSERT_TRUE(drop->PreparedSkillList && drop->AdSkillList);
            EXPECT_EQ(drop->PreparedSkillList->size(), *c.prepared);
            EXPECT_EQ(drop->AdSkillList->size(), c.advert);
            std::set<int> all(drop->PreparedSkillList->begin(), drop->PreparedSkillList->end());
            all.insert(drop->AdSkillList->begin(), drop->AdSkillList->end());
            EXPECT_EQ(all.size(), *c.prepared + c.advert) << "each skill is offered once";
            // std::includes needs both ranges sorted, which the sets guarantee. It shows that the
            // skills come from the book's own list.
            EXPECT_TRUE(std::includes(listed.begin(), listed.end(), all.begin(), all.end()));
        }
    }
}
