/*
 * Checks how a character's record and the database tables turn into final stats, and how players
 * and enemies are created, reloaded and placed in a scene. StatsDatabaseJson extends the minimal
 * database with small round numbers, and GearedRecord builds a record with known gear and one
 * status, so expected values can be worked out by hand. PlayerData and EnemyData share the
 * caller's record: tests edit it through their own pointer, and changes to gear or status bonuses
 * show in the stats after ReloadData. Construction fills HP and MP for a new record, while later
 * reloads keep the current values within their own rules.
 */
#include "data/EnemyData.h"
#include "data/PercentMath.h"
#include "data/PlayerData.h"
#include "data/SkillData.h"
#include "data/StatusData.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using testing_support::BuildDatabase;
using testing_support::MinimalDatabaseJson;
using vm::CharacterDynamicData;
using vm::DataManager;
using vm::EnemyData;
using vm::ExtraStats;
using vm::ItemDynamicData;
using vm::PlayerData;
using vm::ShopPurchaseList;
using Job = DataManager::Job;

namespace {

// Three jobs with their own base stats, attribute tables and stats matrices; two levels each
// (Exp [100, 300, 600]: level 2 from 100); a staff besides the minimal database's sword and bow;
// two masteries.
json StatsDatabaseJson() {
    json db = MinimalDatabaseJson();
    db["AbilityAdjustment"] = json::array({
        {{"JobID", 1},
         {"MaxHP", 100},
         {"MaxMP", 20},
         {"PhyAtk", 10},
         {"MagAtk", 2},
         {"PhyDef", 5},
         {"MagDef", 3},
         {"Hit", 90},
         {"Dodge", 5},
         {"Crit", 5},
         {"AvoidCrit", 5},
         {"CritDmg", 150},
         {"Skill", {20101}},
         {"Status", {30001}},
         {"Items", {52000, 54005}}},
        {{"JobID", 2},
         {"MaxHP", 80},
         {"MaxMP", 60},
         {"PhyAtk", 4},
         {"MagAtk", 12},
         {"PhyDef", 3},
         {"MagDef", 8},
         {"Hit", 90},
         {"Dodge", 5},
         {"Crit", 5},
         {"AvoidCrit", 5},
         {"CritDmg", 150}},
        {{"JobID", 3},
         {"MaxHP", 90},
         {"MaxMP", 30},
         {"PhyAtk", 8},
         {"MagAtk", 3},
         {"PhyDef", 4},
         {"MagDef", 4},
         {"Hit", 95},
         {"Dodge", 10},
         {"Crit", 8},
         {"AvoidCrit", 5},
         {"CritDmg", 160}},
    });
    // The parameter order matches the attribute order in Expected, which makes table rows and
    // expected rows easy to compare.
    auto attributes = [](int str, int intl, int dex, int con, int wis, int wil) {
        return json{{"Str", str}, {"Int", intl}, {"Dex", dex},
                    {"Con", con}, {"Wis", wis},  {"Wil", wil}};
    };
    // The first row serves level 1 and the second level 2. The fighter's Str therefore starts from
    // 10 below 100 experience and from 12 at 100.
    db["CharacterFighter"] = {attributes(10, 4, 6, 12, 3, 5), attributes(12, 4, 7, 14, 3, 6)};
    db["CharacterMage"] = {attributes(4, 12, 5, 8, 10, 6), attributes(4, 14, 5, 9, 12, 7)};
    db["CharacterArcher"] = {attributes(6, 4, 12, 9, 4, 5), attributes(7, 4, 14, 10, 4, 5)};
    // Each row spreads one attribute over stats as per cents of its value. With a sword, Str 14
    // gives 250% = 35 physical attack and 200% = 28 HP. A column missing from a row contributes
    // nothing, and a weapon column counts just for that weapon.
    db["FightStatsMatrix"] = json::array({
        {{"Stats", "Str"}, {"PhyAtkSword", 250}, {"PhyAtkUnarmed", 150}, {"HP", 200}},
        {{"Stats", "Int"}, {"MagAtk", 150}, {"MP", 100}},
        {{"Stats", "Dex"}, {"Hit", 100}, {"Dodge", 50}, {"Crit", 30}},
        {{"Stats", "Con"}, {"HP", 500}, {"PhyDef", 100}},
        {{"Stats", "Wis"}, {"MP", 300}},
        {{"Stats", "Wil"}, {"AvoidCrit", 50}, {"CritDmg", 50}},
    });
    // Str has no HP column here, unlike in the fighter's table, so the mage's HP comes from the
    // base and Con alone: 80 + 400% of 8 = 112.
    db["MageStatsMatrix"] = json::array({
        {{"Stats", "Str"}, {"PhyAtkStaff", 100}, {"PhyAtkUnarmed", 100}},
        {{"Stats", "Int"}, {"MagAtk", 250}, {"MP", 150}},
        {{"Stats", "Con"}, {"HP", 400}, {"PhyDef", 50}},
        {{"Stats", "Wis"}, {"MP", 300}, {"MagDef", 100}},
        {{"Stats", "Dex"}, {"Hit", 100}},
        {{"Stats", "Wil"}, {"AvoidCrit", 50}, {"CritDmg", 50}},
    });
    // Two attributes feed the bow column, so their shares add up: with Str 6 and Dex 15 that is 6
    // + 30 = 36 on top of the base attack.
    db["ArcherStatsMatrix"] = json::array({
        {{"Stats", "Str"}, {"PhyAtkBow", 100}, {"HP", 100}},
        {{"Stats", "Dex"}, {"PhyAtkBow", 200}, {"Hit", 150}, {"Dodge", 80}, {"Crit", 40}},
        {{"Stats", "Con"}, {"HP", 450}, {"PhyDef", 80}},
        {{"Stats", "Int"}, {"MagAtk", 100}, {"MP", 100}},
        {{"Stats", "Wis"}, {"MP", 200}},
        {{"Stats", "Wil"}, {"AvoidCrit", 60}, {"CritDmg", 70}},
    });
    db["Items"].push_back({{"ID", 50200}, {"ItemTypeValue", 1}, {"ItemSubTypeValue", 106}});
    db["Skill"].push_back({{"ID", 20101}, {"Class", "HeavyAttack"}, {"Active", true}});
    // The explicit json::array keeps a one-row table a list. nlohmann decides from the content of
    // bare braces and turns pairs that start with a string into an object.
    db["Status"] = json::array({{{"ID", 30001}, {"Class", "BuffStatus"}, {"Turns", 3}}});
    // Shop stats are per purchase and are multiplied by the bought count, so a count of 4 on this
    // row is worth 12 Hit.
    db["Shop"].push_back({{"ID", 70201}, {"Active", true}, {"ExtraStats", {{"ExtraHit", {3}}}}});
    db["Shop"].push_back({{"ID", 70202}, {"Active", true}, {"ExtraStats", {{"ExtraStrPct", {5}}}}});
    // The distinct values make a mixed-up column visible. The second skill leaves out Condition
    // and Level on purpose of the defaults: a test below expects both to read as 0.
    db["Enemy"] =
        json::array({{{"ID", 10001},
                      {"Prefab", "MapItem/TreasureBox"},
                      {"Level", 7},
                      {"Scale", 1.5},
                      {"RemoveAfterDead", 3},
                      {"BreakPoint", 40},
                      {"MaxHP", 50},
                      {"MaxMP", 10},
                      {"PhyAtk", 12},
                      {"MagAtk", 6},
                      {"PhyDef", 4},
                      {"MagDef", 2},
                      {"Hit", 100},
                      {"Dodge", 8},
                      {"Crit", 3},
                      {"CritDmg", 150},
                      {"AvoidCrit", 4},
                      {"Skills",
                       {{{"SkillId", 20001}, {"Weight", 5}, {"Condition", 50}, {"Level", 2}},
                        {{"SkillId", 20101}, {"Weight", 1}}}}}});
    return db;
}

// Overwrites both stat bags of the created item, so the numbers in a test do not depend on what
// Create put there. Leaving out the third argument gives an item without extra stats.
std::shared_ptr<ItemDynamicData> Item(int configId, ExtraStats core, ExtraStats extra = {}) {
    auto item = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(configId));
    item->CoreStats = core;
    item->ExtraStats = extra;
    return item;
}

// Lets a test name just the stats it cares about; the keys it leaves out keep the value of a fresh
// bag.
ExtraStats Stats(std::initializer_list<std::pair<const char*, int>> values) {
    ExtraStats bag;
    for (const auto& [key, value] : values) {
        bag.SetVariable(key, value);
    }
    return bag;
}

// The gear each job's case wears, one status bonus and two masteries.
std::shared_ptr<CharacterDynamicData> GearedRecord(Job job, int exp) {
    auto record = std::make_shared<CharacterDynamicData>();
    record->Job = job;
    record->Exp = exp;
    switch (job) {
    case Job::FIGHTER:
        record->Weapon = Item(50100, Stats({{"ExtraPhyAtk", 6}}), Stats({{"ExtraStr", 3}}));
        record->Helm = Item(51001, Stats({{"ExtraPhyDef", 4}, {"ExtraMaxHP", 20}}),
                            Stats({{"ExtraMaxHPPct", 10}}));
        break;
    case Job::MAGE:
        record->Weapon = Item(50200, Stats({{"ExtraMagAtk", 8}}),
                              Stats({{"ExtraInt", 2}, {"ExtraMagAtkPct", 10}}));
        record->Chest = Item(51002, Stats({{"ExtraMagDef", 5}, {"ExtraMaxMP", 10}}));
        break;
    default:
        record->Weapon =
            Item(50009, Stats({{"ExtraPhyAtk", 5}, {"ExtraHit", 4}}), Stats({{"ExtraDexPct", 10}}));
        record->Boots = Item(51003, Stats({{"ExtraDodge", 3}}), Stats({{"ExtraCritDmg", 10}}));
        break;
    }
    // The same status goes on all three jobs, straight into the record. Its per cent applies to
    // the finished sum: the fighter's 10 + 35 + 6 = 51 physical attack gains floor(10.2) and ends
    // at 61.
    auto status = std::make_shared<vm::StatusDynamicData>();
    status->StatusId = 30001;
    status->appliedExtraStats = Stats({{"ExtraPhyAtkPct", 20}, {"ExtraDex", 2}});
    record->Status.push_back(status);
    return record;
}

const ShopPurchaseList kMasteries = {{70201, 4}, {70202, 2}}; // Hit +12, StrPct +10

// Case rows fill this struct by position, so reordering a field without reordering the rows would
// shift the numbers silently. AvoidCrit comes before CritDmg here, the reverse of Level2Data.
struct Expected {
    int Str, Int, Dex, Con, Wis, Wil;
    int MaxHP, MaxMP, PhyAtk, MagAtk, PhyDef, MagDef, Hit, Dodge, Crit, AvoidCrit, CritDmg;
};

// Non-fatal checks throughout, so a single run reports every stat that is off.
void ExpectStats(const PlayerData& p, const Expected& e) {
    EXPECT_EQ(p.GetStr(), e.Str);
    EXPECT_EQ(p.GetInt(), e.Int);
    EXPECT_EQ(p.GetDex(), e.Dex);
    EXPECT_EQ(p.GetCon(), e.Con);
    EXPECT_EQ(p.GetWis(), e.Wis);
    EXPECT_EQ(p.GetWil(), e.Wil);
    EXPECT_EQ(p.GetMaxHP(), e.MaxHP);
    EXPECT_EQ(p.GetMaxMP(), e.MaxMP);
    EXPECT_EQ(p.GetPhyAtk(), e.PhyAtk);
    EXPECT_EQ(p.GetMagAtk(), e.MagAtk);
    EXPECT_EQ(p.GetPhyDef(), e.PhyDef);
    EXPECT_EQ(p.GetMagDef(), e.MagDef);
    EXPECT_EQ(p.GetHit(), e.Hit);
    EXPECT_EQ(p.GetDodge(), e.Dodge);
    EXPECT_EQ(p.GetCrit(), e.Crit);
    EXPECT_EQ(p.GetAvoidCrit(), e.AvoidCrit);
    EXPECT_EQ(p.GetCritDmg(), e.CritDmg);
}

// GoogleTest creates a new fixture object for each test, so the database is rebuilt and no test
// sees another's changes.
class CharacterStats : public ::testing::Test {
protected:
    DataManager db = BuildDatabase(StatsDatabaseJson());
};

} // namespace

// Worked by hand from the tables above: masteries, then the equipment's core stats and extra
// attributes, then the status bonus; attributes with their per cent; the stats matrix with the
// weapon's column; level-2 stats with their per cent.
TEST_F(CharacterStats, ThePlayerReloadOfEachJobAtTwoLevelsWithGearStatusesAndMasteries) {
    struct Case {
        Job job;
        int exp;
        Expected expected;
    };
    // Experience 0 and 100 give the two levels, and the mage's 99 sits just below the threshold,
    // where the numbers must equal those at 0. The archer's Hit shows the usual sum: 95 base +
    // floor(150% of 15) = 22 + 4 from the bow + 12 from masteries = 133.
    const Case cases[] = {
        // Str 10+3 +10% = 14; sword 250 x 14 = 35; HP 100 + 28 + 60 + 20, +10% = 228.
        {Job::FIGHTER, 0, {14, 4, 8, 12, 3, 5, 228, 33, 61, 8, 21, 3, 110, 9, 7, 7, 152}},
        {Job::FIGHTER, 100, {16, 4, 9, 14, 3, 6, 244, 33, 67, 8, 23, 3, 111, 9, 7, 8, 153}},
        // Staff column 100; MagAtk 12 + 35 + 8, +10% = 60; StrPct 10 of 4 adds nothing.
        {Job::MAGE, 0, {4, 14, 7, 8, 10, 6, 112, 121, 9, 60, 7, 23, 109, 5, 5, 8, 153}},
        {Job::MAGE, 99, {4, 14, 7, 8, 10, 6, 112, 121, 9, 60, 7, 23, 109, 5, 5, 8, 153}},
        {Job::MAGE, 100, {4, 16, 7, 9, 12, 7, 116, 130, 9, 66, 7, 25, 109, 5, 5, 8, 153}},
        // Bow columns of Str and Dex; Dex 12 + 2, +10% = 15; Wil 0.6 x 5 rounds to 3.
        {Job::ARCHER, 0, {6, 4, 15, 9, 4, 5, 136, 42, 58, 7, 11, 4, 133, 25, 14, 8, 173}},
        {Job::ARCHER, 100, {7, 4, 17, 10, 4, 5, 142, 42, 64, 7, 12, 4, 136, 26, 14, 8, 173}},
    };
    for (const Case& c : cases) {
        // Adds job and experience to failure messages, which otherwise would not tell which row
        // failed.
        SCOPED_TRACE(::testing::Message() << "job " << static_cast<int>(c.job) << " exp " << c.exp);
        auto player = std::make_shared<PlayerData>(db, kMasteries, GearedRecord(c.job, c.exp));
        ExpectStats(*player, c.expected);
        EXPECT_EQ(player->GetLevel(), c.exp >= 100 ? 2 : 1);
        // A new record starts full.
        EXPECT_EQ(player->GetHP(), c.expected.MaxHP);
        EXPECT_EQ(player->GetMP(), c.expected.MaxMP);
        // The flag is cleared once the record has been filled, which is what keeps a later reload
        // from filling HP and MP again.
        EXPECT_FALSE(player->GetCharacterDynamicData().InitRequired);
    }
}

TEST_F(CharacterStats, ABareRecordGetsTheJobBaseAndTheMatrixShareOfItsAttributes) {
    auto record = std::make_shared<CharacterDynamicData>();
    record->Job = Job::FIGHTER;
    PlayerData player(db, vm::IShopPurchases::None(), record);
    // Unarmed 150 x Str 10; HP 100 + 20 + 60; Crit 5 + floor(0.3 x 6).
    ExpectStats(player, {10, 4, 6, 12, 3, 5, 180, 33, 25, 8, 17, 3, 96, 8, 6, 7, 152});
    EXPECT_EQ(player.GetExtraStats(), ExtraStats{});
}

TEST_F(CharacterStats, AttributePerCentsFloorTowardMinusInfinity) {
    // Base 10 plus 5 makes 15 before the per cent. At -10 the change is floor(-1.5) = -2, giving
    // 13, where rounding toward zero would give 14. At -100 nothing is left.
    const std::pair<int, int> cases[] = {{10, 16}, {-10, 13}, {0, 15}, {-100, 0}};
    for (const auto& [pct, expected] : cases) {
        auto record = std::make_shared<CharacterDynamicData>();
        record->Job = Job::FIGHTER;
        record->Helm = Item(51001, Stats({{"ExtraStr", 5}, {"ExtraStrPct", pct}}));
        PlayerData player(db, vm::IShopPurchases::None(), record);
        EXPECT_EQ(player.GetStr(), expected) << pct;
        EXPECT_EQ(player.GetBaseStr(), 10);
        // The total extra is whatever lies above the base after the per cent, so it turns negative
        // when a penalty outweighs the bonus: 0 - 10 = -10.
        EXPECT_EQ(player.GetTotalExtraStr(), expected - 10);
    }
}

// floor(column / 100 x value) and value + floor(value x pct / 100) in single precision: these
// are the cases where double precision gives another number.
TEST(PercentArithmetic, SharesAndPerCentsAreSinglePrecision) {
    // 2.5 is exact in binary, so nothing is lost before the floor.
    EXPECT_EQ(vm::Percent::Share(250, 16), 40);
    EXPECT_EQ(vm::Percent::Share(53, 100), 52); // 0.53f x 100 = 52.99999...; double: 53
    EXPECT_EQ(vm::Percent::Share(29, 100), 29); // double: 28.999999999999996 -> 28
    // 0.42f lies slightly below 0.42, so the product stays just under 63 and the floor takes it to
    // 62.
    EXPECT_EQ(vm::Percent::Share(42, 150), 62); // double: 63
    EXPECT_EQ(vm::Percent::AddPercent(15, 10), 16);
    EXPECT_EQ(vm::Percent::AddPercent(15, -10), 13);
    // 10% of 109 is 10.9. The product is left unrounded so that the caller can choose the
    // direction, here up to 11.
    EXPECT_EQ(vm::Percent::Ceil(vm::Percent::Product(10, 109)), 11);
}

TEST_F(CharacterStats, AReloadThatLowersTheMaximaLowersHPButLeavesMP) {
    auto record = GearedRecord(Job::MAGE, 0);
    auto player = std::make_shared<PlayerData>(db, kMasteries, record);
    ASSERT_EQ(player->GetHP(), 112);
    ASSERT_EQ(player->GetMP(), 121);

    record->Chest = nullptr; // MaxMP 121 -> 111
    // Halves the maximum through the shared status record: 112 + floor(-56) = 56. Nothing changes
    // in the player until the reload.
    record->Status.front()->appliedExtraStats.ExtraMaxHPPct = -50;
    player->ReloadData();
    EXPECT_EQ(player->GetMaxHP(), 56);
    EXPECT_EQ(player->GetHP(), 56);
    EXPECT_EQ(player->GetMaxMP(), 111);
    EXPECT_EQ(player->GetMP(), 121) << "MP above a lowered maximum stays until it is set";
    // Setting the value to itself looks idle, but the setter is where MP gets clamped to the new
    // maximum.
    player->SetMP(player->GetMP());
    EXPECT_EQ(player->GetMP(), 111) << "the next set clamps it";

    // A raised maximum leaves the current values alone.
    record->Status.front()->appliedExtraStats.ExtraMaxHPPct = 0;
    player->ReloadData();
    EXPECT_EQ(player->GetMaxHP(), 112);
    EXPECT_EQ(player->GetHP(), 56);
}

TEST_F(CharacterStats, HPMPAndTheBreakGaugeStayWithinZeroAndTheirMaximum) {
    auto player = std::make_shared<PlayerData>(db, kMasteries, GearedRecord(Job::FIGHTER, 0));
    // Covers both ends and one step outside or beyond them, against this fighter's maximum of 228
    // HP.
    const std::pair<int, int> hp[] = {{-5, 0}, {0, 0}, {100, 100}, {228, 228}, {9999, 228}};
    for (const auto& [set, stored] : hp) {
        player->SetHP(set);
        EXPECT_EQ(player->GetHP(), stored) << set;
    }
    player->SetMP(-1);
    EXPECT_EQ(player->GetMP(), 0);
    player->SetMP(34);
    EXPECT_EQ(player->GetMP(), 33);
    // The player has no break gauge.
    player->SetBreak(10);
    EXPECT_EQ(player->GetBreak(), 0);
    EXPECT_FALSE(player->IsBreakable());

    auto enemy =
        EnemyData::Create(db, vm::IShopPurchases::None(), db.FindEnemyConfigData(10001), nullptr);
    // The row's BreakPoint of 40 is the ceiling for an enemy's gauge.
    enemy->SetBreak(55);
    EXPECT_EQ(enemy->GetBreak(), 40);
    enemy->SetBreak(-3);
    EXPECT_EQ(enemy->GetBreak(), 0);
    EXPECT_TRUE(enemy->IsBreakable());
}

TEST_F(CharacterStats, ExperienceRaisesTheLevelOnceAcrossAnyNumberOfThresholds) {
    auto record = GearedRecord(Job::FIGHTER, 90);
    auto player = std::make_shared<PlayerData>(db, kMasteries, record);
    // Puts HP well below the maximum, so that a refill caused by the level-up would show in the
    // later check.
    player->SetHP(100);
    EXPECT_FALSE(player->GainExp(0));
    EXPECT_FALSE(player->GainExp(9)); // 99
    EXPECT_EQ(player->GetLevel(), 1);
    EXPECT_TRUE(player->GainExp(1)); // 100: level 2
    EXPECT_EQ(player->GetLevel(), 2);
    EXPECT_EQ(player->GetMaxHP(), 244);
    EXPECT_EQ(player->GetHP(), 100); // a level is no heal
    EXPECT_EQ(player->GetExp(), 100);

    // Exp [100, 300, 600]: from 100 straight past 300 and 600; the table ends at level 3.
    EXPECT_TRUE(player->GainExp(700));
    EXPECT_EQ(player->GetLevel(), 3);
    // At the last level GainExp returns false, but the experience is still added: 800 + 5000 =
    // 5800.
    EXPECT_FALSE(player->GainExp(5000));
    EXPECT_EQ(record->Exp, 5800);
}

TEST_F(CharacterStats, EnemiesTakeTheirRowsStatsOrTheSnapshotTheyWereGivenPlusGear) {
    auto row = db.FindEnemyConfigData(10001);
    auto record = std::make_shared<CharacterDynamicData>();
    // The item's two bonuses act differently: 12 + 3 = 15 physical attack, and 50 HP raised by 50%
    // = 75.
    record->Weapon = Item(50100, Stats({{"ExtraPhyAtk", 3}, {"ExtraMaxHPPct", 50}}));
    auto enemy = EnemyData::Create(db, vm::IShopPurchases::None(), row, record);
    EXPECT_EQ(enemy->GetPhyAtk(), 15);
    EXPECT_EQ(enemy->GetMaxHP(), 75);
    EXPECT_EQ(enemy->GetHP(), 75);
    EXPECT_EQ(enemy->GetLevel(), 7);
    // Attributes belong to players. An enemy takes its stats from the row directly, without a
    // stats matrix.
    EXPECT_EQ(enemy->GetStr(), 0);
    // The positional order is PhyAtk, MagAtk, PhyDef, MagDef, MaxHP, MaxMP, Hit, Dodge, Crit,
    // CritDmg, AvoidCrit.
    EXPECT_EQ(enemy->Level2Data(), (vm::Level2Data{15, 6, 4, 2, 75, 10, 100, 8, 3, 150, 4}));

    vm::Level2Data caster{40, 30, 20, 10, 200, 50, 120, 15, 9, 170, 11};
    // The snapshot replaces the row as the base, and gear is applied on top again: 40 + 3 = 43
    // attack and 200 + 50% = 300 HP. It takes effect with the reload.
    enemy->preferredLevel2Data = caster;
    enemy->ReloadData();
    EXPECT_EQ(enemy->GetPhyAtk(), 43);
    EXPECT_EQ(enemy->GetMaxHP(), 300);
    EXPECT_EQ(enemy->GetPhyDef(), 20);
    EXPECT_EQ(enemy->GetCritDmg(), 170);
    // HP stays at 75 although the maximum rose to 300, because the record was already filled at
    // creation.
    EXPECT_EQ(enemy->GetHP(), 75);
}

TEST_F(CharacterStats, AnEnemyStartsWithFreshSkillRecordsFromItsRow) {
    auto record = std::make_shared<CharacterDynamicData>();
    auto stale = std::make_shared<vm::SkillDynamicData>();
    stale->SkillId = 20001;
    stale->Cooldown = 3;
    // The same used record stands in the list twice. Creation must replace both entries, not
    // append to them or reset them in place.
    record->Skills = {stale, stale};
    auto enemy =
        EnemyData::Create(db, vm::IShopPurchases::None(), db.FindEnemyConfigData(10001), record);
    ASSERT_EQ(record->Skills.size(), 2u);
    // The first four values are the id, weight, condition and level from the row. The zeros behind
    // them show that the old cooldown of 3 is gone.
    EXPECT_EQ(*record->Skills[0], (vm::SkillDynamicData{20001, 5, 50, 2, 0, 0}));
    EXPECT_EQ(*record->Skills[1], (vm::SkillDynamicData{20101, 1, 0, 0, 0, 0}));
    EXPECT_EQ(enemy->GetSkills().size(), 2u);
}

TEST_F(CharacterStats, BodiesStayTheRowsTurnsPlusTheFreshPurchasesComputedOnce) {
    // FRESH (70004) has Value 2 in the minimal database.
    ShopPurchaseList purchases = {{70004, 2}};
    auto enemy = EnemyData::Create(db, purchases, db.FindEnemyConfigData(10001), nullptr);
    // 3 turns from the row plus 2 purchases of value 2 make 7.
    EXPECT_EQ(enemy->GetRemoveAfterDead(), 7);
    // The existing enemy keeps its 7 after the purchase, while one created afterwards gets 3 + 3 x
    // 2 = 9.
    purchases.Set(70004, 3);
    EXPECT_EQ(enemy->GetRemoveAfterDead(), 7);
    EXPECT_EQ(EnemyData::Create(db, purchases, db.FindEnemyConfigData(10001), nullptr)
                  ->GetRemoveAfterDead(),
              9);
    auto player = std::make_shared<PlayerData>(db, purchases, GearedRecord(Job::ARCHER, 0));
    EXPECT_EQ(player->GetRemoveAfterDead(), 999);
    EXPECT_EQ(player->GetLifeTime(), -1);
    EXPECT_EQ(player->GetTreasure(), nullptr);
}

TEST_F(CharacterStats, AShopRowGoneFromTheDatabaseIsSkippedWithAWarning) {
    // Must exist before the player does, because the warning is logged while the stats are being
    // computed.
    testing_support::LogCapture log;
    // The unknown id stands first, so the 3 Hit from the second entry prove that the loop goes on
    // after the skip.
    ShopPurchaseList purchases = {{79999, 1}, {70201, 1}};
    auto player = std::make_shared<PlayerData>(db, purchases, GearedRecord(Job::FIGHTER, 0));
    EXPECT_EQ(player->GetExtraStats().ExtraHit, 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "79999"));
}

TEST_F(CharacterStats, LearningAndStatusChangesEditTheRecordsLists) {
    auto record = std::make_shared<CharacterDynamicData>();
    record->Job = Job::FIGHTER;
    auto player = std::make_shared<PlayerData>(db, vm::IShopPurchases::None(), record);
    vm::SkillData strike(db, db.FindSkillConfigData(20001));
    vm::SkillData heavy(db, db.FindSkillConfigData(20101));
    vm::SkillData shot(db, db.FindSkillConfigData(20003));
    // Index -1 appends, while 1 inserts in front of the entry at that position, so the order
    // becomes strike, shot, heavy. An index past the end of the list throws.
    player->LearnSkill(-1, strike);
    player->LearnSkill(-1, heavy);
    player->LearnSkill(1, shot);
    ASSERT_EQ(record->Skills.size(), 3u);
    // Compares pointers: the list holds the skill's own record, so later changes to that skill are
    // seen by the character as well.
    EXPECT_EQ(record->Skills[1], shot.dynamicData);
    EXPECT_THROW(player->LearnSkill(4, shot), std::out_of_range);
    player->UnlearnSkill(shot);
    EXPECT_EQ(record->Skills, (std::vector{strike.dynamicData, heavy.dynamicData}));

    vm::StatusData status(db.FindStatusConfigData(30001), nullptr, 2);
    player->AddStatus(status);
    ASSERT_EQ(record->Status.size(), 1u);
    status.appliedExtraStats().ExtraPhyAtk = 7; // the record itself, not a copy
    player->ReloadData();
    EXPECT_EQ(player->GetExtraStats().ExtraPhyAtk, 7);
    player->RemoveStatus(status);
    EXPECT_TRUE(record->Status.empty());

    // Bonuses added this way live in the computed totals, not in the record. They count at once
    // and can be taken off in part, 20 - 5 = 15, but the next reload rebuilds the totals and drops
    // them. A bonus that has to last belongs in a status or an item.
    player->AddExtraStats(Stats({{"DmgShield", 20}}));
    EXPECT_EQ(player->GetDmgShield(), 20);
    player->RemoveExtraStats(Stats({{"DmgShield", 5}}));
    EXPECT_EQ(player->GetDmgShield(), 15);
    player->ReloadData();
    EXPECT_EQ(player->GetDmgShield(), 0);
    player->SetValid(false);
    // The flag is written through to the shared record, so other holders of the record see it too.
    EXPECT_FALSE(record->Valid);
}

TEST_F(CharacterStats, ANewPlayerRecordGetsTheJobsDefaultContent) {
    CharacterDynamicData record;
    record.Job = Job::FIGHTER;
    // Cleared first, so the later check proves that ResetPlayerData sets it again.
    record.InitRequired = false;
    record.ResetPlayerData(db);
    std::vector<int> skills;
    for (const auto& s : record.Skills) {
        skills.push_back(s->SkillId);
        EXPECT_EQ(s->Level, 0);
    }
    // 20101 comes from the fighter's own row and stands last; the four ids before it are not in
    // that row.
    EXPECT_EQ(skills, (std::vector<int>{20001, 20003, 20011, 20059, 20101}));
    ASSERT_EQ(record.Status.size(), 1u);
    // The status row says Turns 3, but the default record carries 999.
    EXPECT_EQ(*record.Status[0], (vm::StatusDynamicData{30001, 1, 999, 1, true, {}}));
    EXPECT_TRUE(record.InitRequired);

    // Fills the inventory from the front with the job row's Items, in their order, and leaves the
    // following slot empty.
    record.InitPlayerData(db);
    ASSERT_TRUE(record.Inventroy[0] && record.Inventroy[1]);
    EXPECT_EQ(record.Inventroy[0]->ItemConfigId, 52000);
    EXPECT_EQ(record.Inventroy[1]->ItemConfigId, 54005);
    // Two items need separate instance ids even when they are created one right after the other.
    EXPECT_NE(record.Inventroy[0]->ItemId, record.Inventroy[1]->ItemId);
    EXPECT_FALSE(record.Inventroy[2]);

    record.RemoveSkill(20003);
    EXPECT_EQ(record.Skills.size(), 4u);
    // Removal closes the gap, so 20011 moves up from index 2 to index 1. Code that keeps skill
    // indexes must look them up again.
    EXPECT_EQ(record.Skills[1]->SkillId, 20011);
}

TEST(CharacterDynamicData, ANewRecordAndAPlacedOne) {
    CharacterDynamicData fresh;
    EXPECT_TRUE(fresh.Valid && fresh.InitRequired && fresh.PlayerInitMoveRequired);
    // -1 stands for no triggered skill, and records built with the placing constructor begin with
    // it too.
    EXPECT_EQ(fresh.TriggerSkillID, -1);
    EXPECT_EQ(fresh.TriggerSkillLevel, -1);
    EXPECT_EQ(fresh.Inventroy.size(), 105u);

    auto drop = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(52000));
    CharacterDynamicData placed(60001, 9, vm::EnemyWeight::EnemyDataType::Template, {4, 7}, {drop});
    EXPECT_EQ(placed.CharacterId, 60001);
    EXPECT_EQ(placed.ConfigLevel, 9);
    EXPECT_EQ(placed.EnemyDataType, vm::EnemyWeight::EnemyDataType::Template);
    EXPECT_EQ(placed.Index, vm::GridIndex(4, 7));
    ASSERT_EQ(placed.Drops.size(), 1u);
    EXPECT_TRUE(placed.Valid && placed.InitRequired);
    EXPECT_EQ(placed.TriggerSkillID, -1);

    auto equipped = placed.AllEquipments();
    for (const auto& slot : equipped) {
        EXPECT_FALSE(slot);
    }
    // One item sits in two slots to find their positions: Weapon is index 2 and Boots index 6.
    // Code that indexes the result depends on this order, and the list is fetched again after the
    // slots are filled.
    placed.Weapon = drop;
    placed.Boots = drop;
    equipped = placed.AllEquipments();
    EXPECT_EQ(equipped[2], drop);
    EXPECT_EQ(equipped[6], drop);
}

// --- scene objects ---------------------------------------------------------------------------

namespace {

// Stands in for the component that receives a character in a scene. It keeps the received pointer
// and also the object's tag at that moment, which shows whether the tag was set before the data
// arrived.
class DataHolder : public engine::Component, public vm::ICharacterDataHolder {
public:
    void SetCharacterData(std::shared_ptr<vm::ICharacter> data) override {
        received = std::move(data);
        tagWhenReceived = gameObject().tag;
    }
    std::shared_ptr<vm::ICharacter> received;
    std::string tagWhenReceived;
};

} // namespace

TEST_F(CharacterStats, SceneObjectsComeFromTheCharacterTemplatesAndTakeTheirData) {
    testing_support::EngineFixture fixture;
    auto& templates = fixture.engine().templates();
    // Scene objects are looked up under "Character/" plus a name: a fixed "Player" for players and
    // the row's Prefab for enemies, here "MapItem/TreasureBox".
    templates.Register("Character/Player",
                       [](engine::GameObject& o) { o.AddComponent<DataHolder>(); });
    templates.Register("Character/MapItem/TreasureBox",
                       [](engine::GameObject& o) { o.AddComponent<DataHolder>(); });
    engine::GameObject& parent = fixture.engine().CreateObject("CharacterContainer");

    auto player =
        std::make_shared<PlayerData>(db, vm::IShopPurchases::None(), GearedRecord(Job::MAGE, 0));
    engine::GameObject& hero = player->CreateSceneObject(&parent.transform());
    EXPECT_EQ(hero.transform().parent(), &parent.transform());
    ASSERT_NE(hero.GetComponent<DataHolder>(), nullptr);
    // Compares pointers, so the component must hold the very same player, not a copy.
    EXPECT_EQ(hero.GetComponent<DataHolder>()->received, player);

    auto enemy =
        EnemyData::Create(db, vm::IShopPurchases::None(), db.FindEnemyConfigData(10001), nullptr);
    engine::GameObject& box = enemy->CreateSceneObject(&parent.transform());
    EXPECT_EQ(box.tag, "Enemy");
    // The row's single Scale of 1.5 applies to all three axes.
    EXPECT_EQ(box.transform().localScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(box.GetComponent<DataHolder>()->received, enemy);
    // A component may read its tag while it takes the data, so the tag has to be set first;
    // tagging afterwards would leave this empty.
    EXPECT_EQ(box.GetComponent<DataHolder>()->tagWhenReceived, "Enemy");
}

TEST_F(CharacterStats, SceneObjectCreationFailsClearly) {
    testing_support::EngineFixture fixture;
    auto player =
        std::make_shared<PlayerData>(db, vm::IShopPurchases::None(), GearedRecord(Job::MAGE, 0));
    // No template is registered yet, and the exception has to name the missing one.
    try {
        player->CreateSceneObject(nullptr);
        FAIL() << "an unregistered template must fail";
    } catch (const engine::MissingResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("Character/Player"), std::string::npos) << e.what();
    }

    // This template exists but has no component that takes character data. Creation then goes
    // through and logs an error with the template's name instead of throwing.
    fixture.engine().templates().Register("Character/Player", [](engine::GameObject&) {});
    player->CreateSceneObject(nullptr);
    EXPECT_TRUE(fixture.log().Contains(engine::LogLevel::Error, "Character/Player"));

    // A scene object shares ownership of its character, which a player on the stack cannot offer,
    // so creation throws. Create players with make_shared wherever they may enter a scene.
    PlayerData notShared(db, vm::IShopPurchases::None(), GearedRecord(Job::MAGE, 0));
    EXPECT_THROW(notShared.CreateSceneObject(nullptr), std::logic_error);
}
