#pragma once

#include "data/CharacterDynamicData.h"
#include "dungeon/Array2D.h"
#include "dungeon/GridIndex.h"
#include "dungeon/RoomTypes.h"
#include "engine/Math.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vm::Korvo {

// The saved record of one monster hidden by a war fog. Level preparation fills these; the
// generator only creates the empty list.
using FogMonsterRecord = CharacterDynamicData;

// The war-fog zone of one room.
struct FogConfig {
    GridIndex index; // the room's centre tile
    int width = 0;   // the room's size in tiles
    int height = 0;
    std::vector<FogMonsterRecord> dynamicData;
    int numberOfEmenies = 0; // how many monsters the fog took

    bool operator==(const FogConfig&) const = default;
};

// The falling-trap zone of one room.
struct TrapConfig {
    GridIndex index;
    int width = 0;
    int height = 0;
    int triggerRate = 0;  // per cent per tile
    int trapObjectId = 0; // enemy configuration id of the falling object

    bool operator==(const TrapConfig&) const = default;
};

// The treasure box of one room; the box faces away from the room's shape.
struct TreasureConfig {
    GridIndex index;
    RoomOpenDirection direction = RoomOpenDirection::None;
    bool isMonster = false;

    bool operator==(const TreasureConfig&) const = default;
};

struct MapDecoration {
    std::string resourcePath;
    GridIndex index;
    float rotation = 0;

    bool operator==(const MapDecoration&) const = default;
};

struct LightConfig {
    engine::Vector2 index;
    engine::Vector3 position;
    float rotation = 0;

    bool operator==(const LightConfig&) const = default;
};

struct CharacterLocation {
    int characterId = 0;
    engine::Vector2 pos;

    bool operator==(const CharacterLocation&) const = default;
};

// One generated level, saved inside the run record under these field names. The grids are
// indexed [x, y]; JSON writes them as an array of columns.
struct DungeonMapData {
    int width = 0; // in tiles
    int height = 0;
    // 0 for a floor tile, 1 to 47 the wall type of a wall tile.
    Array2D<int> map;
    Array2D<RoomType> roomTypes;
    // The openings of every room cell (the generator's room grid itself is never kept in the
    // record: its field "rooms" is written as null).
    Array2D<RoomOpenDirection> roomOpen;
    int numberOfRoomX = 0;
    int numberOfRoomY = 0;
    int roomWidth = 0; // tiles per room cell
    int roomHeight = 0;
    Array2D<RoomTile> roomTiles;
    GridIndex startIndex;
    GridIndex endIndex;
    std::vector<GridIndex> enemyIndex;
    std::vector<GridIndex> bossIndex;
    std::vector<GridIndex> specialMosnterIndex;
    std::vector<std::vector<GridIndex>> objectIndex;
    std::vector<FogConfig> fogIndex;
    std::vector<TreasureConfig> treasureIndex;
    std::vector<TrapConfig> trapIndex;
    std::vector<GridIndex> enemyLock;
    std::vector<GridIndex> bossLock;
    std::vector<LightConfig> wallLight;
    std::vector<MapDecoration> decorations;
    std::optional<std::vector<CharacterLocation>> charaList;

    bool operator==(const DungeonMapData&) const = default;
};

void to_json(nlohmann::json& j, const FogConfig& v);
void from_json(const nlohmann::json& j, FogConfig& v);
void to_json(nlohmann::json& j, const TrapConfig& v);
void from_json(const nlohmann::json& j, TrapConfig& v);
void to_json(nlohmann::json& j, const TreasureConfig& v);
void from_json(const nlohmann::json& j, TreasureConfig& v);
void to_json(nlohmann::json& j, const MapDecoration& v);
void from_json(const nlohmann::json& j, MapDecoration& v);
void to_json(nlohmann::json& j, const LightConfig& v);
void from_json(const nlohmann::json& j, LightConfig& v);
void to_json(nlohmann::json& j, const CharacterLocation& v);
void from_json(const nlohmann::json& j, CharacterLocation& v);

void to_json(nlohmann::json& j, const DungeonMapData& v);
// Reads a saved level; a record whose grids disagree with its sizes, whose values are out of
// range or whose places lie off the map fails with a message naming the field.
void from_json(const nlohmann::json& j, DungeonMapData& v);

} // namespace vm::Korvo
