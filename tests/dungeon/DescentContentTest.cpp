// The packaged level rows as the descent needs them: a row for every floor the town offers,
// bosses and town portals where the player expects them, enemy levels that rise with depth,
// rewards that keep a player who clears every floor levelling every two to three floors, and a
// descent the player of the expected level survives, as the curves work it out.

#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/PackagedDatabase.h"
#include "dungeon/ToolRun.h"
#include "support/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using vm::LevelConfigData;

namespace {

// Checks the packaged level rows by walking the zero-based levels and asking the database for the
// row of each one. The first three tests compare row fields directly: bands of ten floors, enemy
// levels, and the first level at which each kind of placement turns up. The last test prepares
// whole levels under fixed seeds, adds up the rewards of the enemies placed, and turns the total
// into a player level. Expected values mix both ways of counting, so a floor's shown number is its
// level plus one.
constexpr int Floors = 100; // 0-based levels 0 to 99, shown 1 to 100

const vm::DataManager& Db() {
    return testing_support::PackagedDatabase();
}

// Ranks a tile set by depth. An unknown name gives -1, which fails the band check below because
// the rank before it starts at 0.
int MapTypeOrder(const std::string& mapType) {
    static const std::map<std::string, int> order = {
        {"Crypt", 0}, {"Cave", 1}, {"Fortress", 2}, {"Molten", 3}};
    auto it = order.find(mapType);
    return it == order.end() ? -1 : it->second;
}

// Returns 0 for an empty table, so a comparison with a real level fails instead of reading a
// missing entry.
int HighestLevel(const LevelConfigData::WeightedEnemies& table) {
    int level = 0;
    for (const auto& entry : table) {
        level = std::max(level, entry.obj->Level);
    }
    return level;
}

} // namespace

TEST(Descent, EveryFloorHasItsRowAndTheBandsTurnAtTheirEdges) {
    int lastMapType = 0;
    for (int level = 0; level < Floors; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto row = Db().GetLevelConfigDataByLevel(level);
        EXPECT_EQ(row->Level, level + 1) << "one row a floor";
        // True for levels 9, 19 and so on up to 99, which are shown as floors 10 to 100.
        const bool bossFloor = level % 10 == 9;
        EXPECT_EQ(row->BossCount > 0, bossFloor);
        if (bossFloor) {
            EXPECT_GE(row->BossRoomScaleX, 1);
            EXPECT_GE(row->BossRoomScaleY, 2) << "a boss room of its own";
            EXPECT_GE(static_cast<int>(row->BossList().size()), row->BossCount);
        }
        // Levels 10, 20 and so on up to 90. Level 0 also divides by ten but has no boss floor
        // before it, hence the extra condition.
        EXPECT_EQ(row->TownPortal, level > 0 && level % 10 == 0) << "the floor after a boss";
        const int mapType = MapTypeOrder(row->MapType);
        EXPECT_GE(mapType, lastMapType) << row->MapType << ": deeper bands use new tile sets";
        lastMapType = mapType;
    }
    // The start floors the town offers all begin a band.
    for (int start = 0; start < Floors; start += 10) {
        auto row = Db().GetLevelConfigDataByLevel(start);
        EXPECT_EQ(row->BossCount, 0) << start;
    }
    // Below the hundredth floor the endless row plays on, without bosses.
    auto endless = Db().GetLevelConfigDataByLevel(Floors);
    // Levels 100 and 350 must resolve to the same row, and that row must differ from the one for
    // level 99.
    EXPECT_EQ(Db().GetLevelConfigDataByLevel(Floors + 250)->ID, endless->ID);
    EXPECT_NE(endless->ID, Db().GetLevelConfigDataByLevel(Floors - 1)->ID);
    EXPECT_EQ(endless->BossCount, 0);
    EXPECT_TRUE(endless->TownPortal);
}

TEST(Descent, EnemyLevelsRiseOneAFloorAndBossesStandAboveThem) {
    for (int level = 0; level < Floors; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto row = Db().GetLevelConfigDataByLevel(level);
        ASSERT_FALSE(row->weightedEnemy.empty());
        EXPECT_EQ(HighestLevel(row->weightedEnemy), level + 1);
        for (const auto& entry : row->weightedEnemy) {
            // Together with the highest level above, this leaves two choices: at level 41 each
            // weighted enemy is level 41 or 42.
            EXPECT_GE(entry.obj->Level, level) << entry.obj->ID;
        }
        for (const auto& special : row->speicalMonsterConfig) {
            EXPECT_GT(special->Level, level + 1) << special->ID;
        }
        if (row->BossCount > 0) {
            // Just the strongest boss in the list has to stand above the floor's enemies; weaker
            // ones may share the list.
            EXPECT_GT(HighestLevel(row->BossList()), level + 1);
        }
    }
}

TEST(Descent, EveryKindOfPlacementHasItsPlace) {
    struct Seen {
        // -1 means not seen yet; level 0 is a valid first sighting, so zero can't serve as the
        // marker.
        int chestMonster = -1, special = -1, fog = -1, trap = -1;
    } first;
    // Keeps the first level at which something is present and ignores later ones.
    auto note = [](int& at, bool present, int level) {
        if (present && at < 0) {
            at = level;
        }
    };
    for (int level = 0; level < Floors; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto row = Db().GetLevelConfigDataByLevel(level);
        EXPECT_GT(row->ObjectCount, 0);
        EXPECT_FALSE(row->weightedItems.empty()) << "corner items";
        EXPECT_FALSE(row->weightedBooks.empty()) << "spell books";
        EXPECT_GT(row->TreasureRate, 0);
        note(first.chestMonster, row->ChestMonsterRate > 0, level);
        note(first.special, row->SpecialMosterCount > 0, level);
        note(first.fog, row->WarFogRate > 0, level);
        note(first.trap, row->FallingTrapRate > 0, level);
        if (row->FallingTrapRate > 0) {
            // The trap's object id has to resolve to an enemy row, but only on floors where traps
            // can occur.
            EXPECT_NO_THROW(Db().FindEnemyConfigData(row->FallingTrapObjectId));
        }
    }
    // Each turns up early in the descent and stays.
    for (int at : {first.chestMonster, first.special, first.fog, first.trap}) {
        // A kind that never appeared is still -1 and fails here; the next check alone would let it
        // pass.
        EXPECT_GE(at, 0);
        EXPECT_LT(at, 5);
    }
}

TEST(Descent, APlayerWhoClearsEveryFloorLevelsEveryTwoToThreeFloors) {
    testing_support::LogCapture quiet;
    // An enemy's id belongs to either the template or the config table, so its data type decides
    // which one to search.
    auto treasure = [](const vm::CharacterDynamicData& r) -> const vm::Treasure& {
        return r.EnemyDataType == vm::EnemyWeight::EnemyDataType::Template
                   ? Db().FindEnemyTemplateData(r.CharacterId)->Treasure
                   : Db().FindEnemyConfigData(r.CharacterId)->Treasure;
    };
    constexpr int Seeds = 4;
    double exp = 0;
    std::vector<double> bandExpPerKill(10, 0);
    std::vector<double> bandGoldPerKill(10, 0);
    std::vector<double> bandKills(10, 0);
    for (int level = 0; level < Floors; ++level) {
        for (int seed = 0; seed < Seeds; ++seed) {
            // With seeds 0 to 3 and a stride of 31, no two runs share a number: level 2 with seed
            // 3 gives 65, and level 3 starts at 93.
            testing_support::RandomScope random(static_cast<std::uint64_t>(level * 31 + seed));
            vm::DungeonData run;
            run.playerData = std::make_shared<vm::CharacterDynamicData>();
            vm::PrepareLevel(run, Db(), level, 2);
            // These pointers refer to enemies owned by run, so they are used up before this
            // iteration ends.
            std::vector<const vm::CharacterDynamicData*> kills;
            for (const auto& r : run.enemyData) {
                kills.push_back(r.get());
            }
            // Enemies behind fog are kept with their fog entry, apart from enemyData, and a player
            // who clears the floor kills them too.
            for (const auto& fog : run.mapData->fogIndex) {
                for (const auto& r : fog.dynamicData) {
                    kills.push_back(&r);
                }
            }
            for (const auto* r : kills) {
                // Divided by the number of seeds because the player clears each floor once; exp
                // then carries the average total from floor to floor. The band sums below stay
                // undivided, since they are later divided by kills from the same runs.
                exp += treasure(*r).Exp / static_cast<double>(Seeds);
                bandExpPerKill[level / 10] += treasure(*r).Exp;
                bandGoldPerKill[level / 10] += treasure(*r).Gold;
                bandKills[level / 10] += 1;
            }
        }
        const int floor = level + 1;
        // Checked at floors 20, 40, 60, 80 and 100, against everything earned so far.
        if (floor % 20 == 0) {
            const int playerLevel = Db().GetLevelForExp(static_cast<int>(exp));
            // The player starts at level 1, so the levels gained are one fewer than the level
            // reached. At floor 20, player levels 8 to 11 pass: 20 / 7 is about 2.86 and 20 / 10
            // is 2.0.
            const double floorsPerLevel = floor / static_cast<double>(playerLevel - 1);
            EXPECT_GE(floorsPerLevel, 2.0) << "floor " << floor << ", player level " << playerLevel;
            EXPECT_LE(floorsPerLevel, 3.0) << "floor " << floor << ", player level " << playerLevel;
        }
    }
    // What a kill pays grows from band to band.
    for (int band = 1; band < 10; ++band) {
        // Compares averages per kill, so a band can't pass merely by holding more enemies. Band 0
        // has no predecessor and serves as the first baseline.
        EXPECT_GT(bandExpPerKill[band] / bandKills[band],
                  bandExpPerKill[band - 1] / bandKills[band - 1])
            << "band " << band;
        EXPECT_GT(bandGoldPerKill[band] / bandKills[band],
                  bandGoldPerKill[band - 1] / bandKills[band - 1])
            << "band " << band;
    }
}

// The curves of the packaged content against the goals of a survivable descent: a floor clear
// costs the player of the expected level at most 60 % of its HP with no floor above 1.5 times
// the one before, a boss at most its HP and the tonics its savings buy, crits land 5 to 15 times
// in 100 and hits at least 75, a floor's healing costs less than it pays, a mastery or the
// mini-map is affordable by the second boss, and the level table goes deeper than the floors.
TEST(Descent, TheCurvesOfTheContentMeetTheGoalsOfASurvivableDescent) {
    const auto run = testing_support::RunTool("curves", "--check");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("MISS"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("met  a floor clear costs at most 60 %"), std::string::npos) << run.out;
}
