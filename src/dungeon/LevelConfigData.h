#pragma once

#include "data/ConfigRecords.h"
#include "dungeon/DungeonConfigData.h"

#include <string>
#include <vector>

namespace vm {

class DataManager;

// One resource of a decoration with its chance.
struct ResourceChance {
    std::vector<std::string> Path;
    int Chance = 0;
};

// Decorations of a level row.
struct LevelConfigDecoration {
    enum class DecorationType { Ground = 0, NearWall = 1, NearCorner = 2 };

    DecorationType Type = DecorationType::Ground;
    int TypeValue = 0;
    std::vector<ResourceChance> Resource;
};

// One level row of the game database: the generation parameters of the dungeon generator and
// the tables of what stands in the level. A row serves the 0-based dungeon levels from
// `Level` - 1 up to the level before the next row. Field names are the JSON keys (`CronerItem`,
// `SpeicalMonster` and the generator's `SpecialMosterCount` are spelled so).
struct LevelConfigData : Korvo::DungeonConfigData {
    enum class TrapType { None = 0, Stone = 1, Fire = 2, Thunder = 3 };

    int ID = 0;
    std::string NameCn;
    std::string NameTw;
    std::string NameEn;
    // 1-based first level of the row.
    int Level = 0;
    int EnemyLevel = 0;
    // The next-level window may offer the return to town.
    bool TownPortal = false;
    // Tile-set folder name in resource paths.
    std::string MapType;
    // Monsters, also the source of treasure contents and war-fog monsters.
    std::vector<EnemyWeight> Enemy;
    // Corner objects (breakable map objects).
    std::vector<EnemyWeight> CronerItem;
    // Bosses, taken in order.
    std::vector<EnemyWeight> Boss;
    std::vector<EnemyWeight> ChestMonster;
    // Special monsters, taken in order.
    std::vector<EnemyWeight> SpeicalMonster;
    // Spell books.
    std::vector<ItemWeight> Books;
    std::vector<LevelConfigDecoration> Decoration;

    // In the current language.
    const std::string& Name() const;

    // Resolves the row's tables through the built database.
    void Build(const DataManager& database);
};

} // namespace vm
