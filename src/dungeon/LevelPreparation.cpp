/*
 * Builds a dungeon level from its level row and puts it into the active run, then offers the
 * helpers that save and load that run. PrepareLevel finds the row and lets a short-lived
 * Preparation generate the map and roll a record with loot for everything placed on it. The
 * results collect in a PreparedLevel, and the run is written only after the last of them is made,
 * so an error while building leaves it unchanged. PrepareLevel itself saves nothing. The recall
 * item is tied to the run as well: it is added to a corner object's loot only while the player
 * carries none.
 */
#include "dungeon/LevelPreparation.h"

#include "data/DataManager.h"
#include "data/DataUtils.h"
#include "dungeon/DungeonGenerator.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelRows.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <exception>

namespace vm {

namespace {

using Records = std::vector<std::shared_ptr<CharacterDynamicData>>;
using EnemyRef = LevelConfigData::EnemyRef;

// What one preparation has made so far; it goes into the run only when everything is made.
struct PreparedLevel {
    Korvo::DungeonMapData mapData;
    // Ordinary monsters, special monsters and bosses share this list, added in that order.
    Records enemies;
    Records objects;
    Records treasures;
};

class Preparation {
public:
    // Keeps references to the run, the database and the row, so all three must outlive this
    // object. The row's name is built once here, for the error messages.
    Preparation(const DungeonData& run, const DataManager& database, const LevelConfigData& row,
                int level)
        : run_(run), database_(database), row_(row), level_(level),
          rowName_(LevelRowName(row.ID, row.Level)) {}

    PreparedLevel Run(int numberOfSkillToPick) {
        // Must come before the first loot roll, because every GenerateDrops call below, including
        // the one in Treasure, is given books_.
        books_ = {numberOfSkillToPick};
        PreparedLevel result;
        result.mapData = Generate();
        const Korvo::DungeonMapData& map = result.mapData;

        // Each tile draws its own corner item and rolls its own loot, so tiles of one group can
        // differ.
        for (const auto& group : map.objectIndex) {
            for (GridIndex tile : group) {
                EnemyRef object = Need(row_.PickCronerItem(), "CronerItem");
                result.objects.push_back(
                    Record(object, tile, object->GenerateDrops(database_, books_)));
            }
        }
        // Has to follow the loop above, since the recall item goes into the loot of an object
        // already in the list. The result is ignored because a level without one is normal.
        AddRecallItem(run_, level_, result.objects);

        for (GridIndex tile : map.enemyIndex) {
            EnemyRef enemy = Need(row_.PickEnemy(), "Enemy");
            result.enemies.push_back(Record(enemy, tile, enemy->GenerateDrops(database_, books_)));
        }
        // Special monsters are not drawn at random: the i-th tile takes the i-th entry of the
        // row's list, so the list must be at least as long as the map's.
        for (std::size_t i = 0; i < map.specialMosnterIndex.size(); ++i) {
            if (i >= row_.speicalMonsterConfig.size()) {
                Fail(engine::Format("the level places {0} special monsters but the row lists {1}",
                                    map.specialMosnterIndex.size(),
                                    row_.speicalMonsterConfig.size()));
            }
            EnemyRef special = row_.speicalMonsterConfig[i];
            result.enemies.push_back(Record(special, map.specialMosnterIndex[i],
                                            special->GenerateDrops(database_, books_)));
        }

        for (const Korvo::TreasureConfig& treasure : map.treasureIndex) {
            result.treasures.push_back(Treasure(treasure));
        }

        // Goes through result.mapData because map is a const view of the same object. The fog's
        // records live in the map itself and stay out of result.enemies, so the spell book handed
        // out at the end never lands on a hidden monster.
        for (Korvo::FogConfig& fog : result.mapData.fogIndex) {
            fog.dynamicData.clear();
            for (int i = 0; i < fog.numberOfEmenies; ++i) {
                EnemyRef enemy = Need(row_.PickEnemy(), "Enemy");
                fog.dynamicData.push_back(
                    *Record(enemy, fog.index, enemy->GenerateDrops(database_, books_)));
            }
        }

        if (row_.BossCount > 0) {
            // Bosses are taken by position: the i-th boss row on the i-th boss tile. A boss
            // room the generator could not place holds no bosses.
            const std::size_t bosses =
                std::min(static_cast<std::size_t>(row_.BossCount), map.bossIndex.size());
            // Compares with the bosses really placed, not with BossCount. With a BossCount of 3
            // and no boss tiles, bosses is 0 and even an empty list passes.
            if (row_.BossList().size() < bosses) {
                Fail(engine::Format("the level places {0} bosses but the row lists {1}", bosses,
                                    row_.BossList().size()));
            }
            for (std::size_t i = 0; i < bosses; ++i) {
                EnemyRef boss = row_.BossList()[i].obj;
                // The upper end is not included, as the index draws in this file also require, so
                // a boss asks for 4 or 5 items.
                const int items = engine::Random::Range(4, 6);
                result.enemies.push_back(
                    Record(boss, map.bossIndex[i], boss->GenerateDrops(database_, items, books_)));
            }
        }

        // Left until every enemy is listed, so that special monsters and bosses can hold the book
        // too. When no book is made or the level has no enemies, the level goes without one.
        auto book = DataUtils::CreateBook(row_.PickBook().get(), numberOfSkillToPick);
        if (book && !result.enemies.empty()) {
            const int holder = engine::Random::Range(0, static_cast<int>(result.enemies.size()));
            result.enemies[static_cast<std::size_t>(holder)]->Drops.push_back(std::move(book));
        }
        return result;
    }

private:
    // Being noreturn lets Generate end in a call to it without a return value.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw LevelPreparationError(engine::Format("Cannot prepare dungeon level {0} from {1}: {2}",
                                                   level_, rowName_, problem));
    }

    // Any standard exception from the generator becomes a LevelPreparationError that keeps the
    // original text and adds the level and the row.
    Korvo::DungeonMapData Generate() const {
        try {
            Korvo::DungeonGenerator generator(row_, rowName_);
            return generator.BuildDungeon();
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }

    // A table the level draws from must have rows; the database check sees to it, so an empty
    // one here is a row that was changed after it was checked.
    EnemyRef Need(EnemyRef enemy, const char* table) const {
        if (!enemy) {
            Fail(engine::Format("the level places from the {0} table, which is empty", table));
        }
        return enemy;
    }

    std::shared_ptr<CharacterDynamicData> Record(const EnemyRef& enemy, GridIndex tile,
                                                 EnemyConfigData::Drops drops) const {
        return std::make_shared<CharacterDynamicData>(enemy->ID, enemy->Level, enemy->enemyDataType,
                                                      tile, std::move(drops));
    }

    std::shared_ptr<CharacterDynamicData> Treasure(const Korvo::TreasureConfig& treasure) const {
        // A treasure holds a few items of the loot table of a monster of this level.
        EnemyRef monster = Need(row_.PickEnemy(), "Enemy");
        // Gives 1, 2 or 3 items, as the upper end is not included.
        const int items = engine::Random::Range(1, 4);
        auto drops = monster->GenerateDrops(database_, items, books_);
        // The drawn monster supplies the loot in both cases, but only the chest monster takes over
        // its level; the plain box is recorded at level 0. Just one branch runs, so drops is moved
        // once.
        auto record =
            treasure.isMonster
                ? std::make_shared<CharacterDynamicData>(ChestMonsterTemplateId, monster->Level,
                                                         EnemyWeight::EnemyDataType::Template,
                                                         treasure.index, std::move(drops))
                : std::make_shared<CharacterDynamicData>(TreasureBoxId, 0,
                                                         EnemyWeight::EnemyDataType::Direct,
                                                         treasure.index, std::move(drops));
        record->Quaternion = TreasureRotation(treasure.direction);
        return record;
    }

    const DungeonData& run_;
    const DataManager& database_;
    const LevelConfigData& row_;
    int level_;
    std::string rowName_;
    // A book among the loot offers the account's count of prepared skills, as the level's does.
    EnemyConfigData::BookSkills books_;
};

} // namespace

void PrepareLevel(DungeonData& run, const DataManager& database, int level,
                  int numberOfSkillToPick) {
    // Tested before any work because the player's position is written near the end, when the run
    // has already been partly replaced.
    if (!run.playerData) {
        throw LevelPreparationError(engine::Format(
            "Cannot prepare dungeon level {0}: the run has no player record", level));
    }
    // This handle keeps the row alive to the end of the function: Preparation holds only a
    // reference to it, and MapType and TownPortal are read after the build.
    std::shared_ptr<const LevelConfigData> row = database.GetLevelConfigDataByLevel(level);
    if (!row) {
        throw LevelPreparationError(engine::Format(
            "Cannot prepare dungeon level {0}: the game database has no level rows", level));
    }

    // Every step that can refuse the level lies in this call or above it; below, the finished
    // parts are only handed over.
    PreparedLevel prepared = Preparation(run, database, *row, level).Run(numberOfSkillToPick);

    run.maxDungeonLevel = level;
    run.dungeonLevel = level;
    // The room counts here and the start tile below are read from prepared.mapData, so both lines
    // must stay ahead of the move that empties it into the run.
    run.visitedMap = Array2D<RoomVisitState>(prepared.mapData.numberOfRoomX,
                                             prepared.mapData.numberOfRoomY, RoomVisitState::Dark);
    run.playerData->Index = prepared.mapData.startIndex;
    run.mapData = std::move(prepared.mapData);
    run.enemyData = std::move(prepared.enemies);
    run.objectData = std::move(prepared.objects);
    run.treasureData = std::move(prepared.treasures);
    run.MapType = row->MapType;
    run.townPortal = row->TownPortal;
}

bool HasRecallItem(const DungeonData& run) {
    if (!run.playerData) {
        return false;
    }
    for (const auto& item : run.playerData->Inventroy) {
        // Empty inventory entries are skipped. Any id in the list counts as a recall item,
        // although AddRecallItem hands out only RecallItemID.
        if (item && std::find(Global::RecallItemIDList.begin(), Global::RecallItemIDList.end(),
                              item->ItemConfigId) != Global::RecallItemIDList.end()) {
            return true;
        }
    }
    return false;
}

int RecallItemChance(int level) {
    if (level < 10) {
        return 20;
    }
    if (level < 20) {
        return 10;
    }
    return 5;
}

bool AddRecallItem(const DungeonData& run, int level, Records& objects) {
    // The tests run left to right, so the chance is rolled only when an item could be placed. The
    // emptiness test also guards the draw below, which needs at least one object to pick an index.
    // On level 12 the roll succeeds 10 times in 100.
    if (HasRecallItem(run) || objects.empty() || !Utils::TakeChance(RecallItemChance(level), 100)) {
        return false;
    }
    engine::Debug::Log("<color=red>Recall item drop</color>");
    const int holder = engine::Random::Range(0, static_cast<int>(objects.size()));
    objects[static_cast<std::size_t>(holder)]->Drops.push_back(
        std::make_shared<ItemDynamicData>(ItemDynamicData::Create(Global::RecallItemID)));
    return true;
}

float TreasureFacingDegrees(Korvo::RoomOpenDirection direction) {
    switch (direction) {
    case Korvo::RoomOpenDirection::L:
        return -90.0f;
    case Korvo::RoomOpenDirection::D:
        return 180.0f;
    case Korvo::RoomOpenDirection::R:
        return 90.0f;
    default:
        return 0.0f;
    }
}

engine::Quaternion TreasureRotation(Korvo::RoomOpenDirection direction) {
    return engine::Quaternion::Euler(0.0f, TreasureFacingDegrees(direction), 0.0f);
}

// Without a run the entry is still made, with the text null, so that saving it replaces an earlier
// run instead of leaving that one to be loaded again.
std::pair<std::string, std::string> RunRecordEntry(const DungeonData* run) {
    return {DungeonDataKey, run ? RecordText(*run) : std::string("null")};
}

void SaveRun(engine::ISaveStore& store, const DungeonData* run) {
    store.SaveAll({RunRecordEntry(run)});
}

// Must use the same key as RunRecordEntry, or a saved run would not be found.
LoadedRecord<DungeonData> LoadRun(engine::ISaveStore& store) {
    return LoadRecord<DungeonData>(store, DungeonDataKey);
}

} // namespace vm
