/*
 * Reads one level row from JSON, resolves its tables against the database and serves weighted
 * draws from the result. ReadFields fills the raw tables first; Build then turns their ids into
 * shared configuration records, and the Pick methods draw from those resolved lists. Until Build
 * has run the resolved lists are empty, so a draw gives null. Build reports an entry it can't
 * resolve as a DatabaseError naming the row, the table and the position.
 */
#include "dungeon/LevelConfigData.h"

#include "data/DataManager.h"
#include "data/DatabaseJson.h"
#include "data/LocalizedText.h"

#include <algorithm>
#include <exception>

namespace vm {

namespace {

// T has to be constructible from nullptr, which is how an empty table reports "nothing to draw".
// The randomizer is made anew from the list for each draw, so drawing leaves the row unchanged and
// const callers can use it.
template <class T>
T Pick(const std::vector<RandomWeight<T>>& list) {
    if (list.empty()) {
        return nullptr;
    }
    return WeightedRandomizer<T>::From(list).TakeOne();
}

} // namespace

const std::string& LevelConfigData::Name() const {
    return LocalizedText(NameEn, NameCn, NameTw);
}

void LevelConfigData::Build(const DataManager& database) {
    const std::string rowName = std::to_string(ID);
    // Gives one resolved entry per table entry, in the same order, so positions in the row and in
    // the resolved list agree. The first failing lookup ends the whole build.
    auto resolve = [&](const char* field, const std::vector<EnemyWeight>& table) {
        WeightedEnemies list;
        list.reserve(table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            const EnemyWeight& entry = table[i];
            try {
                list.emplace_back(entry.Weight, database.FindEnemyConfigData(
                                                    entry.Type, entry.EnemyId, entry.Level));
            } catch (const std::exception& e) {
                // The position counts from 0: a failure in the third entry of Enemy is reported as
                // "Enemy[2]", with the lookup's own message as the reason.
                throw DatabaseError("Level", rowName,
                                    std::string(field) + "[" + std::to_string(i) + "]", e.what());
            }
        }
        return list;
    };
    weightedEnemy = resolve("Enemy", Enemy);
    weightedItems = resolve("CronerItem", CronerItem);
    weightedBoss = resolve("Boss", Boss);
    weightedChestMonster = resolve("ChestMonster", ChestMonster);

    // Only the records are kept here, since special monsters are taken by position; their weights
    // are dropped.
    speicalMonsterConfig.clear();
    for (const RandomWeight<EnemyRef>& special : resolve("SpeicalMonster", SpeicalMonster)) {
        speicalMonsterConfig.push_back(special.obj);
    }

    // Entries are appended below, so without this clear a second Build would list every book
    // twice.
    weightedBooks.clear();
    for (std::size_t i = 0; i < Books.size(); ++i) {
        try {
            weightedBooks.emplace_back(Books[i].Weight,
                                       database.FindItemConfigData(Books[i].ItemId));
        } catch (const std::exception& e) {
            throw DatabaseError("Level", rowName, "Books[" + std::to_string(i) + "]", e.what());
        }
    }

    for (LevelConfigDecoration& decoration : Decoration) {
        // TypeValue decides alone: 1 becomes NearWall, whatever ReadFields stored in Type.
        decoration.Type = static_cast<LevelConfigDecoration::DecorationType>(decoration.TypeValue);
    }
    // The generator places as many special monsters as the row lists, never more.
    SpecialMosterCount = static_cast<int>(speicalMonsterConfig.size());
}

LevelConfigData::EnemyRef LevelConfigData::PickEnemy() const {
    return Pick(weightedEnemy);
}

LevelConfigData::EnemyRef LevelConfigData::PickCronerItem() const {
    return Pick(weightedItems);
}

LevelConfigData::EnemyRef LevelConfigData::PickChestMonster() const {
    return Pick(weightedChestMonster);
}

LevelConfigData::ItemRef LevelConfigData::PickBook() const {
    return Pick(weightedBooks);
}

// The result points into this row's Decoration, so it holds only while the row lives and that list
// is not changed. With several decorations of one type, the later ones are never returned.
const LevelConfigDecoration*
LevelConfigData::FindDecorationByType(LevelConfigDecoration::DecorationType type) const {
    for (const LevelConfigDecoration& decoration : Decoration) {
        if (decoration.Type == type) {
            return &decoration;
        }
    }
    return nullptr;
}

void ReadFields(json::ObjectReader& r, ResourceChance& row) {
    r("Path", row.Path);
    r("Chance", row.Chance);
}

void ReadFields(json::ObjectReader& r, LevelConfigDecoration& row) {
    r("Type", row.Type);
    r("TypeValue", row.TypeValue);
    r("Resource", row.Resource);
}

void ReadFields(json::ObjectReader& r, LevelConfigData& row) {
    // The generation parameters.
    r("BossCount", row.BossCount);
    r("BossSpacing", row.BossSpacing);
    r("BossRoomScaleX", row.BossRoomScaleX);
    r("BossRoomScaleY", row.BossRoomScaleY);
    r("BossRoomCorridorLength", row.BossRoomCorridorLength);
    r("RoomWidth", row.RoomWidth);
    r("RoomHeight", row.RoomHeight);
    r("CorridorLengthMin", row.CorridorLengthMin);
    r("CorridorLengthMax", row.CorridorLengthMax);
    r("CorridorWidth", row.CorridorWidth);
    r("CriticalPathDepth", row.CriticalPathDepth);
    r("ExtendedPathDepth", row.ExtendedPathDepth);
    r("EnemyCount", row.EnemyCount);
    r("ObjectCount", row.ObjectCount);
    r("SpecialMosterCount", row.SpecialMosterCount);
    r("TreasureRate", row.TreasureRate);
    r("WarFogRate", row.WarFogRate);
    r("FallingTrapRate", row.FallingTrapRate);
    r("ChestMonsterRate", row.ChestMonsterRate);
    r("FallingTrapObjectId", row.FallingTrapObjectId);
    r("FallingTrapTriggerRate", row.FallingTrapTriggerRate);
    // 0 or less means no branches and no boss: such a row reads as 0 before its bounds.
    row.ExtendedPathDepth = std::max(row.ExtendedPathDepth, 0);
    // Both clamps must follow the reads above, which would otherwise overwrite them; a BossCount
    // of -1 becomes 0, while 3 stays 3.
    row.BossCount = std::max(row.BossCount, 0);
    // The row itself.
    r("ID", row.ID);
    r("NameCn", row.NameCn);
    r("NameTw", row.NameTw);
    r("NameEn", row.NameEn);
    r("Level", row.Level);
    r("EnemyLevel", row.EnemyLevel);
    r("TownPortal", row.TownPortal);
    r("MapType", row.MapType);
    r("Enemy", row.Enemy);
    r("CronerItem", row.CronerItem);
    r("Boss", row.Boss);
    r("ChestMonster", row.ChestMonster);
    r("SpeicalMonster", row.SpeicalMonster);
    r("Books", row.Books);
    r("Decoration", row.Decoration);
}

} // namespace vm
