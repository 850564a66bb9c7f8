#pragma once

#include "data/ConfigRecords.h"
#include "data/EnemyConfigData.h"
#include "data/ItemConfigData.h"
#include "dungeon/DungeonConfigData.h"
#include "foundation/WeightedRandomizer.h"

#include <memory>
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
//
// Build resolves the tables once, while the database is built; after that a row is read-only,
// and what level preparation draws from it lives on the records it makes.
struct LevelConfigData : Korvo::DungeonConfigData {
    enum class TrapType { None = 0, Stone = 1, Fire = 2, Thunder = 3 };

    using EnemyRef = std::shared_ptr<const EnemyConfigData>;
    using ItemRef = std::shared_ptr<const ItemConfigData>;
    using WeightedEnemies = std::vector<RandomWeight<EnemyRef>>;
    using WeightedItems = std::vector<RandomWeight<ItemRef>>;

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

    // --- filled by Build, in the order of the tables above ---------------------------------
    // A template entry holds its own copy of the template scaled to the entry's Level; a
    // Direct entry the shared Enemy row.
    WeightedEnemies weightedEnemy;
    // Corner objects.
    WeightedEnemies weightedItems;
    WeightedEnemies weightedBoss;
    WeightedEnemies weightedChestMonster;
    WeightedItems weightedBooks;
    std::vector<EnemyRef> speicalMonsterConfig;

    // In the current language.
    const std::string& Name() const;

    // Resolves the row's tables through the database (whose enemy, template, enemy level and
    // item indexes must be built and checked), turns each decoration's TypeValue into its
    // Type, and counts the special monsters into SpecialMosterCount, whatever the JSON said.
    // Building again starts over.
    void Build(const DataManager& database);

    // One weighted draw; none from an empty table.
    EnemyRef PickEnemy() const;
    EnemyRef PickCronerItem() const;
    EnemyRef PickChestMonster() const;
    ItemRef PickBook() const;
    // The bosses in row order (they are taken by position, not drawn).
    const WeightedEnemies& BossList() const { return weightedBoss; }
    // The first decoration of that type; none when the row has none.
    const LevelConfigDecoration*
    FindDecorationByType(LevelConfigDecoration::DecorationType type) const;
};

} // namespace vm
