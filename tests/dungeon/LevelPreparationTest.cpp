// Level rows, level preparation from generation to the stored run, recall items and the
// saved run.

#include "dungeon/LevelPreparation.h"

#include "data/DataManager.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelRows.h"
#include "dungeon/PackagedDatabase.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using nlohmann::json;
using vm::CharacterDynamicData;
using vm::DungeonData;
using vm::EnemyWeight;
using vm::LevelConfigData;
using Type = vm::EnemyWeight::EnemyDataType;

namespace {

// Builds an enemy row with working defaults. Keys in extra are added last and replace a default of
// the same name, so a caller gives only what differs.
json Enemy(int id, int level, json extra = json::object()) {
    json row = {{"ID", id},        {"Level", level},  {"Name", "Enemy"}, {"Prefab", "Rat"},
                {"Scale", 1.0},    {"MaxHP", 10},     {"PhyAtk", 2},     {"PlayerKillFactor", 1},
                {"AlertRange", 4}, {"VisionRange", 6}};
    row.update(extra);
    return row;
}

// One line of a level row's weighted table. The type is stored as its number, and the level is the
// one a Template enemy is scaled to; the Direct entries here use 0.
json Weight(int id, int weight, Type type, int level) {
    return {
        {"EnemyId", id}, {"Weight", weight}, {"Type", static_cast<int>(type)}, {"Level", level}};
}

json Drops(std::initializer_list<std::pair<int, int>> rates) {
    json list = json::array();
    for (auto [item, rate] : rates) {
        list.push_back({{"ItemId", item}, {"Rate", rate}});
    }
    return list;
}

// Two level rows over a few enemies: a plain floor from level 0 and a boss floor from level 9.
json TestDatabaseJson() {
    // The minimal database comes first; items are appended to it, while the enemy and level tables
    // below are replaced whole.
    json db = testing_support::MinimalDatabaseJson();
    db["Items"].push_back({{"ID", 52001}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 800}});
    db["Items"].push_back({{"ID", 54006}, {"ItemTypeValue", 11}, {"ItemSubTypeValue", 801}});
    db["Items"].push_back({{"ID", 53001},
                           {"ItemTypeValue", 11},
                           {"ItemSubTypeValue", 802},
                           {"SkillList", json::array({{{"SkillId", 20001}, {"Weight", 1}},
                                                      {{"SkillId", 20003}, {"Weight", 1}},
                                                      {{"SkillId", 20011}, {"Weight", 1}}})}});
    // Shared by several enemies. Its two lines are fewer than the four items a boss would
    // otherwise carry, which is why the boss check allows for short tables.
    const json loot = Drops({{52000, 5000}, {52001, 5000}});
    db["Enemy"] =
        json::array({Enemy(10001, 0), Enemy(10003, 0, {{"DropRates", Drops({{52000, 10000}})}}),
                     Enemy(10005, 0), Enemy(10007, 3, {{"DropRates", loot}})});
    db["EnemyTemplate"] = json::array(
        {Enemy(60001, 0, {{"DropRates", loot}}), Enemy(60002, 0, {{"DropRates", loot}}),
         Enemy(60010, 0, {{"DropRates", loot}}),
         Enemy(60101, 0,
               {{"MonsterKillFactor", 6},
                {"DropRates", Drops({{52000, 100}, {52001, 100}, {54005, 100}, {54006, 100}})}})});
    db["EnemyLevel"] = json::array();
    // These are the levels the Template entries below ask for: 1, 3, 5 and 10. Level 3 is also the
    // level of the Direct enemy 10007, which a chest monster may take over, so a level used in a
    // row but absent here would have no data to scale by. Level 5, for example, has HP 100 + 20 *
    // 5 = 200.
    for (int level : {1, 3, 5, 10}) {
        db["EnemyLevel"].push_back({{"Level", level},
                                    {"HP", 100 + 20 * level},
                                    {"Def", 5 * level},
                                    {"Atk", 10 + 4 * level},
                                    {"MonsterDef", 3 * level},
                                    {"MonsterKillFactor", 3},
                                    {"PlayerKillFactor", 8},
                                    {"DropRates", Drops({{52000, 200}, {52001, 200}})}});
    }
    // Level 1 means that this row serves from dungeon level 0.
    json plain = {
        {"ID", 40001},
        {"Level", 1},
        {"NameEn", "Test Floor"},
        {"MapType", "Crypt"},
        {"RoomWidth", 11},
        {"RoomHeight", 11},
        {"CorridorLengthMin", 2},
        {"CorridorLengthMax", 4},
        {"CorridorWidth", 1},
        {"CriticalPathDepth", 5},
        {"ExtendedPathDepth", 3},
        {"EnemyCount", 8},
        {"ObjectCount", 6},
        {"SpecialMosterCount", 7}, // replaced by the number of special monsters
        {"TreasureRate", 100},
        {"ChestMonsterRate", 50},
        {"WarFogRate", 60},
        {"FallingTrapRate", 30},
        {"FallingTrapObjectId", 10005},
        {"FallingTrapTriggerRate", 20},
        {"Enemy",
         json::array({Weight(60001, 60, Type::Template, 1), Weight(10007, 40, Type::Direct, 0)})},
        {"CronerItem", json::array({Weight(10003, 1, Type::Direct, 0)})},
        {"ChestMonster", json::array({Weight(60010, 1, Type::Template, 1)})},
        {"SpeicalMonster",
         json::array({Weight(60002, 1, Type::Template, 5), Weight(60001, 1, Type::Template, 3)})},
        {"Books", json::array({{{"ItemId", 53001}, {"Weight", 1}}})},
        {"Decoration", json::array({{{"Type", 0}, {"TypeValue", 2}}})}};
    // The boss row starts as a copy and keeps the sizes and the monster table. update replaces
    // whole values, so the empty arrays really clear the chest monsters, special monsters, books
    // and decorations copied from the plain row.
    json boss = plain;
    boss.update({{"ID", 40002},
                 {"Level", 10},
                 {"TownPortal", true},
                 {"MapType", "Cave"},
                 {"BossCount", 2},
                 {"BossSpacing", 2},
                 {"BossRoomScaleX", 3},
                 {"BossRoomScaleY", 2},
                 {"BossRoomCorridorLength", 2},
                 {"ChestMonster", json::array()},
                 {"SpeicalMonster", json::array()},
                 {"Books", json::array()},
                 {"Decoration", json::array()},
                 {"Boss", json::array({Weight(60101, 1, Type::Template, 10),
                                       Weight(60002, 1, Type::Template, 10)})}});
    db["Level"] = json::array({boss, plain}); // Build sorts them by Level
    return db;
}

const vm::DataManager& TestDatabase() {
    // Built once, on first use, and handed out as const because several tests share it. A test
    // that changes the data has to build a database of its own.
    static vm::DataManager database = testing_support::BuildDatabase(TestDatabaseJson());
    return database;
}

// The least a run needs before a level can be prepared: a player record. Without one PrepareLevel
// refuses.
DungeonData NewRun() {
    DungeonData run;
    run.playerData = std::make_shared<CharacterDynamicData>();
    run.playerData->Job = vm::DataManager::Job::FIGHTER;
    return run;
}

// The corner tiles are kept in groups while the run keeps one flat list of objects; this gives the
// length that list must have.
std::size_t Tiles(const std::vector<std::vector<vm::GridIndex>>& groups) {
    std::size_t n = 0;
    for (const auto& group : groups) {
        n += group.size();
    }
    return n;
}

// Tells a book by its prepared skills and not by its item row, so that the two ways of counting
// books can be compared. A null item is no book.
bool IsBook(const std::shared_ptr<vm::ItemDynamicData>& item) {
    return item && item->PreparedSkillList.has_value();
}

// Everything a prepared run must hold for the level the generator made.
void ExpectRunMatchesPlacements(const DungeonData& run, const LevelConfigData& row,
                                const vm::DataManager& db) {
    // A fatal check leaves only this helper, and the calling test goes on. It has to come first
    // because the next line dereferences the map.
    ASSERT_TRUE(run.mapData);
    const auto& map = *run.mapData;
    SCOPED_TRACE(vm::LevelRowName(row.ID, row.Level));

    // Monsters, then special monsters in row order, then bosses in row order.
    const std::size_t monsters = map.enemyIndex.size();
    const std::size_t specials = map.specialMosnterIndex.size();
    const std::size_t bosses = map.bossIndex.size();
    // The lists are joined without separators, so a record's kind follows from its position alone:
    // with 8 monsters and 2 special ones, records 8 and 9 are the special ones and bosses start at
    // 10. Fatal, because the loop below indexes by these counts.
    ASSERT_EQ(run.enemyData.size(), monsters + specials + bosses);
    // Fewer special monsters than the row lists may be placed; those that are placed come from the
    // front of the list. Bosses, in contrast, must all be there.
    EXPECT_LE(specials, row.speicalMonsterConfig.size());
    EXPECT_EQ(static_cast<int>(bosses), row.BossCount);
    std::set<int> monsterIds;
    for (const auto& entry : row.weightedEnemy) {
        // Which monster stands on a tile is drawn at random, so the check can only ask that it
        // belongs to the row's table.
        monsterIds.insert(entry.obj->ID);
    }
    for (std::size_t i = 0; i < run.enemyData.size(); ++i) {
        const CharacterDynamicData& record = *run.enemyData[i];
        if (i < monsters) {
            EXPECT_EQ(record.Index, map.enemyIndex[i]);
            EXPECT_TRUE(monsterIds.count(record.CharacterId)) << record.CharacterId;
        } else if (i < monsters + specials) {
            const auto& special = *row.speicalMonsterConfig[i - monsters];
            EXPECT_EQ(record.Index, map.specialMosnterIndex[i - monsters]);
            EXPECT_EQ(record.CharacterId, special.ID);
            // The level is compared as well as the ID, since one template can appear at different
            // levels in a row.
            EXPECT_EQ(record.ConfigLevel, special.Level);
            EXPECT_EQ(record.EnemyDataType, special.enemyDataType);
        } else {
            const std::size_t b = i - monsters - specials;
            const auto& boss = *row.BossList()[b].obj;
            EXPECT_EQ(record.Index, map.bossIndex[b]);
            EXPECT_EQ(record.CharacterId, boss.ID);
            EXPECT_EQ(record.ConfigLevel, boss.Level);
            // Four or five items, fewer only when the loot table is shorter, and perhaps the
            // level's book (loot books are read as it is, so the two look alike).
            const std::size_t items = record.Drops.size();
            // A loot table of two lines asks for at least 2 items, and one of four or more for at
            // least 4.
            EXPECT_GE(items, std::min<std::size_t>(4, boss.DropRates.size()));
            // Five pieces of loot and the level's book at the most.
            EXPECT_LE(items, 6u);
        }
        EXPECT_TRUE(record.Valid);
        EXPECT_TRUE(record.InitRequired);
    }

    // Corner objects, tile by tile in group order.
    ASSERT_EQ(run.objectData.size(), Tiles(map.objectIndex));
    // Runs on across the groups and is not reset, because objectData is flat. The size check above
    // keeps it within bounds.
    std::size_t next = 0;
    for (const auto& group : map.objectIndex) {
        for (auto tile : group) {
            EXPECT_EQ(run.objectData[next++]->Index, tile);
        }
    }

    // Treasures: a box at level 0 or a chest monster at the level of a monster of the row.
    std::set<int> monsterLevels;
    for (const auto& entry : row.weightedEnemy) {
        // A chest monster has no level of its own choosing: it takes that of some monster in the
        // row. In the plain test row that is 1 or 3.
        monsterLevels.insert(entry.obj->Level);
    }
    ASSERT_EQ(run.treasureData.size(), map.treasureIndex.size());
    for (std::size_t i = 0; i < run.treasureData.size(); ++i) {
        const auto& record = *run.treasureData[i];
        const auto& treasure = map.treasureIndex[i];
        EXPECT_EQ(record.Index, treasure.index);
        EXPECT_EQ(record.Quaternion, vm::TreasureRotation(treasure.direction));
        if (treasure.isMonster) {
            EXPECT_EQ(record.CharacterId, vm::ChestMonsterTemplateId);
            EXPECT_EQ(record.EnemyDataType, Type::Template);
            EXPECT_TRUE(monsterLevels.count(record.ConfigLevel)) << record.ConfigLevel;
            // The chest monster is a scaled template, so its level must have a row in the enemy
            // level table.
            EXPECT_NO_THROW(db.FindEnemyLevelData(record.ConfigLevel));
        } else {
            EXPECT_EQ(record.CharacterId, vm::TreasureBoxId);
            EXPECT_EQ(record.EnemyDataType, Type::Direct);
            // The plain box is a Direct row and is not scaled, hence level 0.
            EXPECT_EQ(record.ConfigLevel, 0);
        }
        EXPECT_GE(record.Drops.size(), 1u);
        EXPECT_LE(record.Drops.size(), 3u);
    }

    // The war fogs hold as many monsters as they took, on their centre tile.
    for (const auto& fog : map.fogIndex) {
        // The count is kept beside the records, and the two must agree. Fogged monsters are held
        // in the map and are not part of enemyData.
        ASSERT_EQ(static_cast<int>(fog.dynamicData.size()), fog.numberOfEmenies);
        for (const auto& hidden : fog.dynamicData) {
            EXPECT_EQ(hidden.Index, fog.index);
            EXPECT_TRUE(monsterIds.count(hidden.CharacterId));
        }
    }

    // At least the level's spell book, with an enemy, when the row has books; and every book,
    // the level's or loot, offers its prepared skills.
    auto isBookRow = [&db](const std::shared_ptr<vm::ItemDynamicData>& item) {
        // Looks the item up by its row, so a spell book counts even if its skills were never
        // prepared. Null entries are passed over.
        return item && db.FindItemConfigData(item->ItemConfigId)->ItemSubType() ==
                           vm::UIItemSubType::SpellBook;
    };
    int books = 0;
    int readable = 0;
    for (const auto* list : {&run.enemyData, &run.objectData, &run.treasureData}) {
        for (const auto& record : *list) {
            // The drops of enemies, corner objects and treasures are added up, because books can
            // also come as ordinary loot.
            books += static_cast<int>(
                std::count_if(record->Drops.begin(), record->Drops.end(), isBookRow));
            readable +=
                static_cast<int>(std::count_if(record->Drops.begin(), record->Drops.end(), IsBook));
        }
    }
    bool bookWithSkills = false;
    for (const auto& book : row.weightedBooks) {
        // A book without skills can't satisfy the minimum below, so the row must have at least one
        // that has some.
        bookWithSkills = bookWithSkills || !book.obj->SkillList.empty();
    }
    // Equal totals mean that no spell book was left without prepared skills.
    EXPECT_EQ(readable, books);
    // The level's own book is carried by an enemy, so with no enemies the minimum is 0.
    EXPECT_GE(readable, bookWithSkills && !run.enemyData.empty() ? 1 : 0);

    // Where the player stands and what the run takes from the row.
    EXPECT_EQ(run.playerData->Index, map.startIndex);
    // The visited map has one entry per room, not per tile.
    EXPECT_EQ(run.visitedMap.width(), map.numberOfRoomX);
    EXPECT_EQ(run.visitedMap.height(), map.numberOfRoomY);
    EXPECT_EQ(run.MapType, row.MapType);
    EXPECT_EQ(run.townPortal, row.TownPortal);
}

} // namespace

// A Template entry resolves to a copy scaled to the entry's level, and a Direct entry to the
// database's own row. The test also pins the order, since special monsters and bosses are later
// matched to their tiles by position.
TEST(LevelRowBuild, ResolvesItsTablesInRowOrderWithScaledTemplates) {
    const auto& db = TestDatabase();
    auto row = db.GetLevelConfigData(40001);

    ASSERT_EQ(row->weightedEnemy.size(), 2u);
    EXPECT_EQ(row->weightedEnemy[0].weight, 60);
    const auto& rat = *row->weightedEnemy[0].obj;
    EXPECT_EQ(rat.ID, 60001);
    EXPECT_EQ(rat.Level, 1);
    EXPECT_EQ(rat.enemyDataType, Type::Template);
    EXPECT_EQ(rat.MaxHP, db.FindEnemyConfigData(Type::Template, 60001, 1)->MaxHP);
    // The scaled copy must differ from the template, and the next check makes sure that the
    // scaling did not write into the template itself.
    EXPECT_GT(rat.MaxHP, db.FindEnemyTemplateData(60001)->MaxHP) << "a scaled copy";
    EXPECT_EQ(db.FindEnemyTemplateData(60001)->Level, 0) << "the template row stays as it is";
    // A Direct entry is the shared row itself.
    EXPECT_EQ(row->weightedEnemy[1].weight, 40);
    // Compares pointers, so an equal copy would not pass.
    EXPECT_EQ(row->weightedEnemy[1].obj, db.FindEnemyConfigData(10007));

    ASSERT_EQ(row->weightedItems.size(), 1u);
    EXPECT_EQ(row->weightedItems[0].obj->ID, 10003);
    ASSERT_EQ(row->weightedChestMonster.size(), 1u);
    EXPECT_EQ(row->weightedChestMonster[0].obj->ID, 60010);
    ASSERT_EQ(row->weightedBooks.size(), 1u);
    EXPECT_EQ(row->weightedBooks[0].obj->ID, 53001);

    ASSERT_EQ(row->speicalMonsterConfig.size(), 2u);
    EXPECT_EQ(row->speicalMonsterConfig[0]->ID, 60002);
    EXPECT_EQ(row->speicalMonsterConfig[0]->Level, 5);
    EXPECT_EQ(row->speicalMonsterConfig[1]->ID, 60001);
    EXPECT_EQ(row->speicalMonsterConfig[1]->Level, 3);
    // The count follows the resolved list and overrides the number in the JSON.
    EXPECT_EQ(row->SpecialMosterCount, 2) << "the JSON said 7";

    using Decoration = vm::LevelConfigDecoration::DecorationType;
    // The JSON has Type 0 and TypeValue 2. The lookup by NearCorner succeeds and the one by Ground
    // fails, so TypeValue decides the kind.
    ASSERT_NE(row->FindDecorationByType(Decoration::NearCorner), nullptr);
    EXPECT_EQ(row->FindDecorationByType(Decoration::Ground), nullptr) << "Type follows TypeValue";

    auto boss = db.GetLevelConfigData(40002);
    ASSERT_EQ(boss->BossList().size(), 2u);
    EXPECT_EQ(boss->BossList()[0].obj->ID, 60101);
    EXPECT_EQ(boss->BossList()[1].obj->ID, 60002);
    EXPECT_EQ(boss->BossList()[1].obj->Level, 10);
    // The boss row inherited the 7 from the plain row, and its empty list turns it into 0.
    EXPECT_EQ(boss->SpecialMosterCount, 0);
}

TEST(LevelRowBuild, PicksDrawByWeightAndGiveNoneFromAnEmptyTable) {
    const auto& db = TestDatabase();
    auto row = db.GetLevelConfigData(40001);
    auto boss = db.GetLevelConfigData(40002);
    // A null result is the normal answer for an empty table, and callers have to expect it.
    EXPECT_EQ(boss->PickChestMonster(), nullptr);
    EXPECT_EQ(boss->PickBook(), nullptr);
    EXPECT_EQ(row->PickChestMonster()->ID, 60010);
    EXPECT_EQ(row->PickBook()->ID, 53001);

    // The fixed seed makes the draws repeatable. The weights 60 and 40 give an expected share of
    // 0.6; over 4000 draws the standard deviation is about 0.008, so 0.03 leaves nearly four of
    // them.
    testing_support::RandomScope random(5);
    int rats = 0;
    constexpr int Draws = 4000;
    for (int i = 0; i < Draws; ++i) {
        rats += row->PickEnemy()->ID == 60001 ? 1 : 0;
    }
    EXPECT_NEAR(rats / static_cast<double>(Draws), 0.6, 0.03);
}

// The second row has Level 10 and so takes over at dungeon level 9. A level below the first row,
// such as -3, still gets the first, and one past the last row keeps the last.
TEST(LevelRowChoice, EachLevelPlaysTheRowOfItsBand) {
    const auto& db = TestDatabase();
    const std::pair<int, int> cases[] = {{-3, 40001}, {0, 40001},  {8, 40001},
                                         {9, 40002},  {10, 40002}, {500, 40002}};
    for (auto [level, id] : cases) {
        EXPECT_EQ(db.GetLevelConfigDataByLevel(level)->ID, id) << "level " << level;
    }
}

TEST(PrepareLevel, RecordsMatchTheGeneratorsPlacements) {
    const auto& db = TestDatabase();
    testing_support::LogCapture quiet;
    // Fogs, chest monsters and special monsters are placed by chance. The flags record whether
    // some seed produced them, as otherwise their checks would pass over empty lists.
    bool sawFog = false;
    bool sawChest = false;
    bool sawSpecial = false;
    // Level 0 plays the plain row and level 9 the boss row, which between them use all the tables.
    for (int level : {0, 9}) {
        auto row = db.GetLevelConfigDataByLevel(level);
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            // A new scope for each seed, set before the level is prepared, so a failure can be
            // repeated from its seed alone.
            testing_support::RandomScope random(seed);
            DungeonData run = NewRun();
            vm::PrepareLevel(run, db, level, 2);
            ExpectRunMatchesPlacements(run, *row, db);
            EXPECT_EQ(run.dungeonLevel, level);
            sawFog = sawFog || !run.mapData->fogIndex.empty();
            sawSpecial = sawSpecial || !run.mapData->specialMosnterIndex.empty();
            for (const auto& t : run.mapData->treasureIndex) {
                sawChest = sawChest || t.isMonster;
            }
        }
    }
    EXPECT_TRUE(sawFog && sawChest && sawSpecial) << "the seeds cover every kind of placement";
}

// Separates what belongs to a level from what belongs to the run. A first level is prepared, the
// run is marked with values a new level could not produce, and a second level is prepared over it.
TEST(PrepareLevel, ReplacesTheLevelAndKeepsWhatTheRunCarries) {
    const auto& db = TestDatabase();
    testing_support::LogCapture quiet;
    testing_support::RandomScope random(21);
    DungeonData run = NewRun();
    vm::PrepareLevel(run, db, 0, 2);
    run.gold = 41.5f;
    run.Truns = 77;
    run.AdRevived = 1;
    run.enableMiniMap = true;
    run.analytics.push_back({0, 7, 90, 12.5});
    // Marks a room as visited so that the loop at the end can tell a cleared map from one carried
    // over.
    run.visitedMap(0, 0) = vm::RoomVisitState::Visited;
    // Keeps the pointer, so the test can ask for the same record and not merely an equal one.
    auto player = run.playerData;
    player->Exp = 420;

    vm::PrepareLevel(run, db, 9, 2);
    EXPECT_EQ(run.dungeonLevel, 9);
    EXPECT_EQ(run.maxDungeonLevel, 9);
    EXPECT_EQ(run.gold, 41.5f);
    EXPECT_EQ(run.Truns, 77);
    EXPECT_EQ(run.AdRevived, 1);
    EXPECT_TRUE(run.enableMiniMap);
    EXPECT_EQ(run.analytics.size(), 1u);
    EXPECT_EQ(run.playerData, player) << "the same player record";
    EXPECT_EQ(player->Exp, 420);
    EXPECT_EQ(run.MapType, "Cave");
    EXPECT_TRUE(run.townPortal);
    for (int x = 0; x < run.visitedMap.width(); ++x) {
        for (int y = 0; y < run.visitedMap.height(); ++y) {
            // The new level's map starts dark, including the room marked above.
            EXPECT_EQ(run.visitedMap(x, y), vm::RoomVisitState::Dark);
        }
    }
    ExpectRunMatchesPlacements(run, *db.GetLevelConfigData(40002), db);
}

// Preparation is all or nothing: on an error the run must equal its state before the call, and the
// message must name both the dungeon level and the cause.
TEST(PrepareLevel, AFailureNamesTheLevelAndItsRowAndLeavesTheRunAsItWas) {
    struct Case {
        const char* what;
        std::function<void(vm::DataManager&, DungeonData&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"generation parameters changed after the check",
         [](vm::DataManager& db, DungeonData&) {
             for (auto& row : db.Level) {
                 // Equal bounds break the rule that the maximum be greater. The change is made
                 // after the database is built, so the error arises during preparation.
                 row.CorridorLengthMax = row.CorridorLengthMin;
             }
         },
         "level row 40001 (Level 1)"},
        {"a monster table emptied after the check",
         [](vm::DataManager& db, DungeonData&) {
             for (auto& row : db.Level) {
                 // Empties the resolved table and leaves the counts alone, so monsters are still
                 // wanted but there is none to draw from.
                 row.weightedEnemy.clear();
             }
         },
         "the Enemy table, which is empty"},
        {"a run without its player",
         [](vm::DataManager&, DungeonData& run) { run.playerData.reset(); },
         "the run has no player record"},
    };
    testing_support::LogCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own database, because spoil changes it.
        vm::DataManager db = testing_support::BuildDatabase(TestDatabaseJson());
        testing_support::RandomScope random(3);
        DungeonData run = NewRun();
        // Prepares a boss level first, so the run has a full level to lose when the second call
        // fails.
        vm::PrepareLevel(run, db, 9, 2);
        c.spoil(db, run);
        // Taken after the spoiling and before the failing call, so the later comparison covers
        // only what that call did. It has to be independent of the run, or changes would show up
        // on both sides.
        const DungeonData before = run.Clone();
        try {
            vm::PrepareLevel(run, db, 0, 2);
            // Not fatal, so the comparison of the run below is still made when nothing is thrown.
            ADD_FAILURE() << "prepared";
        } catch (const vm::LevelPreparationError& e) {
            EXPECT_NE(std::string(e.what()).find("dungeon level 0"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(run == before);
    }
}

// Only the single directions left, down and right turn the box. Top needs no turn, and the
// combined TL and None both fall back to 0 degrees.
TEST(TreasureFacing, TheBoxTurnsTowardTheWayIntoItsRoom) {
    using Dir = vm::Korvo::RoomOpenDirection;
    const std::pair<Dir, float> cases[] = {{Dir::L, -90.0f}, {Dir::D, 180.0f}, {Dir::R, 90.0f},
                                           {Dir::T, 0.0f},   {Dir::TL, 0.0f},  {Dir::None, 0.0f}};
    for (auto [direction, degrees] : cases) {
        EXPECT_EQ(vm::TreasureFacingDegrees(direction), degrees) << static_cast<int>(direction);
        EXPECT_EQ(vm::TreasureRotation(direction), engine::Quaternion::Euler(0.0f, degrees, 0.0f));
    }
    // Turned by -90 degrees, the box's front looks toward -x, out of a room that opens left.
    engine::Vector3 front = vm::TreasureRotation(Dir::L) * engine::Vector3(0, 0, 1);
    // A tolerance is needed because the rotation goes through sines and cosines in float.
    EXPECT_NEAR(front.x, -1.0f, 1e-5f);
    EXPECT_NEAR(front.z, 0.0f, 1e-5f);
    EXPECT_EQ(vm::TreasureRotation(Dir::T), engine::Quaternion::identity());
}

// The bands are 20 per cent below dungeon level 10, 10 per cent from 10 to 19 and 5 per cent from
// 20 on. A negative level counts as the first band.
TEST(RecallItem, TheChanceFallsWithDepth) {
    const std::pair<int, int> cases[] = {{0, 20}, {9, 20}, {10, 10}, {19, 10},
                                         {20, 5}, {99, 5}, {-1, 20}};
    for (auto [level, chance] : cases) {
        EXPECT_EQ(vm::RecallItemChance(level), chance) << "level " << level;
    }
}

TEST(RecallItem, ARollAtTheChanceAddsOneToARandomCornerObject) {
    // The roll succeeds while the drawn number is at most the chance.
    const struct {
        int level;
        int roll;
        bool added;
    } cases[] = {{9, 20, true}, {9, 21, false}, {10, 10, true}, {10, 11, false},
                 {20, 5, true}, {20, 6, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " roll " + std::to_string(c.roll));
        testing_support::LogCapture log;
        auto random = std::make_shared<testing_support::ScriptedRandom>();
        // The first number is the roll and the second picks the object, here the last of three.
        // When the roll fails the second is not needed.
        random->PushInts({c.roll, 2});
        testing_support::RandomScope scope(random);
        // The run's player carries nothing, which is a condition for a roll to be made at all.
        DungeonData run = NewRun();
        std::vector<std::shared_ptr<CharacterDynamicData>> objects;
        for (int i = 0; i < 3; ++i) {
            objects.push_back(std::make_shared<CharacterDynamicData>());
        }
        EXPECT_EQ(vm::AddRecallItem(run, c.level, objects), c.added);
        EXPECT_TRUE(objects[0]->Drops.empty());
        EXPECT_TRUE(objects[1]->Drops.empty());
        ASSERT_EQ(objects[2]->Drops.size(), c.added ? 1u : 0u);
        if (c.added) {
            EXPECT_EQ(objects[2]->Drops[0]->ItemConfigId, vm::Global::RecallItemID);
            // The added item must have an instance ID of its own besides the ID of its row.
            EXPECT_FALSE(objects[2]->Drops[0]->ItemId.empty());
            EXPECT_TRUE(log.Contains("<color=red>Recall item drop</color>"));
        }
        // The roll draws from 0 up to but not including 100. As a roll equal to the chance still
        // wins, a chance of 20 covers 21 of the 100 numbers.
        EXPECT_EQ(random->IntRequests().front(), std::make_pair(0, 100));
    }
}

TEST(RecallItem, NeverWhenThePlayerCarriesOneOrThereIsNoCornerObject) {
    // Each ID on the list counts as a recall item, not just the one that is dropped.
    for (int carried : vm::Global::RecallItemIDList) {
        DungeonData run = NewRun();
        run.playerData->Inventroy[40] =
            std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(carried));
        EXPECT_TRUE(vm::HasRecallItem(run));
        auto random = std::make_shared<testing_support::ScriptedRandom>(1, true);
        testing_support::RandomScope scope(random);
        std::vector<std::shared_ptr<CharacterDynamicData>> objects = {
            std::make_shared<CharacterDynamicData>()};
        EXPECT_FALSE(vm::AddRecallItem(run, 0, objects));
        EXPECT_TRUE(objects[0]->Drops.empty());
        // The inventory is looked at before any number is drawn, so a player who carries one uses
        // up nothing from the random sequence.
        EXPECT_TRUE(random->IntRequests().empty()) << "no roll";
    }
    // Only the inventory pages count: one in a quick-use slot or the equipment does not.
    DungeonData run = NewRun();
    run.playerData->Item1 =
        std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(54005));
    run.playerData->Weapon =
        std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(54006));
    EXPECT_FALSE(vm::HasRecallItem(run));
    std::vector<std::shared_ptr<CharacterDynamicData>> none;
    testing_support::RandomScope scope(std::make_shared<testing_support::ScriptedRandom>(1, true));
    // The player carries no counted item here, so the refusal comes from the empty list alone:
    // there is no object to put the item in.
    EXPECT_FALSE(vm::AddRecallItem(run, 0, none));
}

TEST(RecallItem, APreparedLevelHidesOneOnlyForAPlayerWithout) {
    const auto& db = TestDatabase();
    testing_support::LogCapture quiet;
    auto recallItems = [](const DungeonData& run) {
        int n = 0;
        for (const auto& record : run.objectData) {
            for (const auto& item : record->Drops) {
                n += item->ItemConfigId == vm::Global::RecallItemID ? 1 : 0;
            }
        }
        return n;
    };
    int levelsWithOne = 0;
    // Enough levels to measure the share: with 0.21 expected over 200 levels the standard
    // deviation is about 0.03, so the tolerance of 0.08 is a little under three of them. The seeds
    // are fixed, so the result repeats.
    constexpr int Levels = 200;
    for (int i = 0; i < Levels; ++i) {
        testing_support::RandomScope random(1000 + static_cast<std::uint64_t>(i));
        DungeonData run = NewRun();
        vm::PrepareLevel(run, db, 0, 2);
        // At most one item per level, which also lets the count be added directly to the number of
        // levels that have one.
        ASSERT_LE(recallItems(run), 1);
        levelsWithOne += recallItems(run);

        // The same seed as for the first run, so the item in the inventory is the only difference
        // between the two.
        testing_support::RandomScope again(1000 + static_cast<std::uint64_t>(i));
        DungeonData carrying = NewRun();
        carrying.playerData->Inventroy[0] =
            std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(54006));
        vm::PrepareLevel(carrying, db, 0, 2);
        EXPECT_EQ(recallItems(carrying), 0);
    }
    // 20 per cent, a drawn number of 0 to 20 out of 100: 21 per cent.
    EXPECT_NEAR(levelsWithOne / static_cast<double>(Levels), 0.21, 0.08);
}

TEST(SavedRun, ReadsBackFieldByFieldAndNoneReadsAsNoRun) {
    const auto& db = TestDatabase();
    testing_support::LogCapture quiet;
    testing_support::RandomScope random(8);
    DungeonData run = NewRun();
    // The boss level gives the record something in most of its parts before it is saved.
    vm::PrepareLevel(run, db, 9, 2);
    run.gold = 12.25f;

    engine::MemorySaveStore store;
    vm::SaveRun(store, &run);
    auto loaded = vm::LoadRun(store);
    // Fatal, since the checks that follow read the loaded value.
    ASSERT_TRUE(loaded.IsLoaded());
    EXPECT_TRUE(loaded.value == run);
    // Compares the written form too, which would catch a field that is saved but left out of the
    // equality operator.
    EXPECT_EQ(json(loaded.value), json(run));
    // The hidden monsters of the war fogs travel inside the map.
    std::size_t hidden = 0;
    for (const auto& fog : loaded.value.mapData->fogIndex) {
        hidden += fog.dynamicData.size();
    }
    std::size_t expected = 0;
    for (const auto& fog : run.mapData->fogIndex) {
        // The expected number comes from the counts kept in the fogs, not from their lists, so a
        // loss in saving can't cancel itself out.
        expected += static_cast<std::size_t>(fog.numberOfEmenies);
    }
    EXPECT_EQ(hidden, expected);

    auto [key, text] = vm::RunRecordEntry(nullptr);
    EXPECT_EQ(key, "DungeonData_v1.4");
    // Saving a null run writes a record that means "no run" under the same key. The key therefore
    // stays in the store while the state reads as Missing, so a check on the key alone doesn't
    // tell whether a run exists.
    vm::SaveRun(store, nullptr);
    EXPECT_EQ(vm::LoadRun(store).state, vm::RecordState::Missing);
    EXPECT_TRUE(store.HasKey("DungeonData_v1.4"));

    // A damaged record is kept aside and reads as no run.
    store.Save("DungeonData_v1.4", R"({"dungeonLevel": "deep"})");
    auto damaged = vm::LoadRun(store);
    EXPECT_EQ(damaged.state, vm::RecordState::Unreadable);
    // The unreadable text is moved under a key of its own, reported in asideKey, so it isn't lost
    // when the next run is saved.
    EXPECT_TRUE(store.HasKey(damaged.asideKey));
}

// Runs the same checks over the packaged level data, so a change to that data can fail here
// without any change to the code.
TEST(PackagedLevels, EveryRowPreparesOnSeveralSeeds) {
    const auto& db = testing_support::PackagedDatabase();
    testing_support::LogCapture quiet;
    ASSERT_FALSE(db.Level.empty());
    for (const auto& row : db.Level) {
        // Converts the row's Level, counted from 1, to the dungeon level where its band begins:
        // Level 11 is played from dungeon level 10. The maximum keeps a Level of 0 from giving -1.
        const int level = std::max(0, row.Level - 1);
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            // The row's ID goes into the seed so that different rows don't run through the same
            // random numbers.
            testing_support::RandomScope random(seed * 7919 + static_cast<std::uint64_t>(row.ID));
            DungeonData run = NewRun();
            ASSERT_NO_THROW(vm::PrepareLevel(run, db, level, 2))
                << vm::LevelRowName(row.ID, row.Level) << " seed " << seed;
            // Compares with this row and not with whichever one was chosen, so the test relies on
            // the level above leading back to it. Two rows with the same Level would break that,
            // since the later one governs.
            ExpectRunMatchesPlacements(run, row, db);
        }
    }
}
