#include "dungeon/DungeonMapData.h"

#include "data/JsonFields.h"
#include "dungeon/Array2DJson.h"

#include <stdexcept>
#include <string>

namespace vm::Korvo {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument("dungeon map: '" + where + "' " + what);
}

const json& Required(const json& j, const char* key) {
    if (!j.is_object()) {
        Fail(key, "cannot be read: the record is not an object");
    }
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        Fail(key, "is missing");
    }
    return *it;
}

int ReadInt(const json& j, const char* key, bool required) {
    if (!required && (!j.contains(key) || j.at(key).is_null())) {
        return 0;
    }
    const json& v = Required(j, key);
    if (!v.is_number_integer()) {
        Fail(key, "must be an integer");
    }
    auto value = v.get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) {
        Fail(key, "is out of range");
    }
    return static_cast<int>(value);
}

float ReadFloat(const json& j, const char* key) {
    if (!j.contains(key) || j.at(key).is_null()) {
        return 0.0f;
    }
    if (!j.at(key).is_number()) {
        Fail(key, "must be a number");
    }
    return j.at(key).get<float>();
}

json ToJson(engine::Vector2 v) {
    return json{{"x", v.x}, {"y", v.y}};
}
json ToJson(engine::Vector3 v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

engine::Vector2 ReadVector2(const json& j, const char* key) {
    if (!j.contains(key) || j.at(key).is_null()) {
        return {};
    }
    const json& v = j.at(key);
    return {ReadFloat(v, "x"), ReadFloat(v, "y")};
}

engine::Vector3 ReadVector3(const json& j, const char* key) {
    if (!j.contains(key) || j.at(key).is_null()) {
        return {};
    }
    const json& v = j.at(key);
    return {ReadFloat(v, "x"), ReadFloat(v, "y"), ReadFloat(v, "z")};
}

GridIndex ReadIndex(const json& j, const char* key) {
    try {
        return Required(j, key).get<GridIndex>();
    } catch (const std::invalid_argument& e) {
        Fail(key, e.what());
    }
}

// A list field: missing or null reads as empty.
template <class T>
std::vector<T> ReadList(const json& j, const char* key) {
    if (!j.contains(key) || j.at(key).is_null()) {
        return {};
    }
    const json& v = j.at(key);
    if (!v.is_array()) {
        Fail(key, "must be a list");
    }
    std::vector<T> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        try {
            out.push_back(item.get<T>());
        } catch (const std::invalid_argument& e) {
            Fail(key, e.what());
        } catch (const vm::json::FieldError& e) {
            Fail(key, e.what());
        } catch (const json::exception& e) {
            Fail(key, e.what());
        }
    }
    return out;
}

// A grid of `width` columns of `height` integers each in [lo, hi].
template <class T, class Convert>
Array2D<T> ReadGrid(const json& j, const char* key, int width, int height, int lo, int hi,
                    Convert convert) {
    const json& v = Required(j, key);
    if (!v.is_array() || static_cast<int>(v.size()) != width) {
        Fail(key, "must hold " + std::to_string(width) + " columns");
    }
    Array2D<T> grid(width, height);
    for (int x = 0; x < width; ++x) {
        const json& column = v[static_cast<std::size_t>(x)];
        if (!column.is_array() || static_cast<int>(column.size()) != height) {
            Fail(key, "column " + std::to_string(x) + " must hold " + std::to_string(height) +
                          " values");
        }
        for (int y = 0; y < height; ++y) {
            const json& cell = column[static_cast<std::size_t>(y)];
            if (!cell.is_number_integer()) {
                Fail(key, "value at " + std::to_string(x) + "," + std::to_string(y) +
                              " must be an integer");
            }
            auto value = cell.get<std::int64_t>();
            if (value < lo || value > hi) {
                Fail(key, "value " + std::to_string(value) + " at " + std::to_string(x) + "," +
                              std::to_string(y) + " is out of range");
            }
            grid(x, y) = convert(static_cast<int>(value));
        }
    }
    return grid;
}

template <class T>
T AsEnum(int value) {
    return static_cast<T>(value);
}

void CheckOnMap(const DungeonMapData& m, GridIndex index, const char* key) {
    if (index.x < 0 || index.y < 0 || index.x >= m.width || index.y >= m.height) {
        Fail(key, "holds the tile " + index.Name() + " outside the map");
    }
}

void CheckAllOnMap(const DungeonMapData& m, const std::vector<GridIndex>& list, const char* key) {
    for (auto index : list) {
        CheckOnMap(m, index, key);
    }
}

constexpr int FullWallType = 43;

} // namespace

void to_json(json& j, const FogConfig& v) {
    j = json{{"index", v.index},
             {"width", v.width},
             {"height", v.height},
             {"dynamicData", v.dynamicData},
             {"numberOfEmenies", v.numberOfEmenies}};
}

void from_json(const json& j, FogConfig& v) {
    v.index = ReadIndex(j, "index");
    v.width = ReadInt(j, "width", false);
    v.height = ReadInt(j, "height", false);
    v.dynamicData = ReadList<FogMonsterRecord>(j, "dynamicData");
    v.numberOfEmenies = ReadInt(j, "numberOfEmenies", false);
}

void to_json(json& j, const TrapConfig& v) {
    j = json{{"index", v.index},
             {"width", v.width},
             {"height", v.height},
             {"triggerRate", v.triggerRate},
             {"trapObjectId", v.trapObjectId}};
}

void from_json(const json& j, TrapConfig& v) {
    v.index = ReadIndex(j, "index");
    v.width = ReadInt(j, "width", false);
    v.height = ReadInt(j, "height", false);
    v.triggerRate = ReadInt(j, "triggerRate", false);
    v.trapObjectId = ReadInt(j, "trapObjectId", false);
}

void to_json(json& j, const TreasureConfig& v) {
    j = json{{"index", v.index},
             {"direction", static_cast<int>(v.direction)},
             {"isMonster", v.isMonster}};
}

void from_json(const json& j, TreasureConfig& v) {
    v.index = ReadIndex(j, "index");
    int direction = ReadInt(j, "direction", false);
    if (direction < 0 || direction > 63) {
        Fail("direction", "is not a room shape");
    }
    v.direction = static_cast<RoomOpenDirection>(direction);
    v.isMonster =
        j.contains("isMonster") && j.at("isMonster").is_boolean() && j.at("isMonster").get<bool>();
}

void to_json(json& j, const MapDecoration& v) {
    j = json{{"resourcePath", v.resourcePath}, {"index", v.index}, {"rotation", v.rotation}};
}

void from_json(const json& j, MapDecoration& v) {
    v.resourcePath = j.contains("resourcePath") && j.at("resourcePath").is_string()
                         ? j.at("resourcePath").get<std::string>()
                         : std::string();
    v.index = ReadIndex(j, "index");
    v.rotation = ReadFloat(j, "rotation");
}

void to_json(json& j, const LightConfig& v) {
    j = json{
        {"index", ToJson(v.index)}, {"position", ToJson(v.position)}, {"rotation", v.rotation}};
}

void from_json(const json& j, LightConfig& v) {
    v.index = ReadVector2(j, "index");
    v.position = ReadVector3(j, "position");
    v.rotation = ReadFloat(j, "rotation");
}

void to_json(json& j, const CharacterLocation& v) {
    j = json{{"characterId", v.characterId}, {"pos", ToJson(v.pos)}};
}

void from_json(const json& j, CharacterLocation& v) {
    v.characterId = ReadInt(j, "characterId", false);
    v.pos = ReadVector2(j, "pos");
}

void to_json(json& j, const DungeonMapData& v) {
    j = json::object();
    j["width"] = v.width;
    j["height"] = v.height;
    j["map"] = GridToJson(v.map);
    j["roomTypes"] = GridToJson(v.roomTypes);
    j["rooms"] = nullptr;
    j["roomOpen"] = GridToJson(v.roomOpen);
    j["numberOfRoomX"] = v.numberOfRoomX;
    j["numberOfRoomY"] = v.numberOfRoomY;
    j["roomWidth"] = v.roomWidth;
    j["roomHeight"] = v.roomHeight;
    j["roomTiles"] = GridToJson(v.roomTiles);
    j["startIndex"] = v.startIndex;
    j["endIndex"] = v.endIndex;
    j["enemyIndex"] = v.enemyIndex;
    j["bossIndex"] = v.bossIndex;
    j["specialMosnterIndex"] = v.specialMosnterIndex;
    j["objectIndex"] = v.objectIndex;
    j["fogIndex"] = v.fogIndex;
    j["treasureIndex"] = v.treasureIndex;
    j["trapIndex"] = v.trapIndex;
    j["enemyLock"] = v.enemyLock;
    j["bossLock"] = v.bossLock;
    j["wallLight"] = v.wallLight;
    j["decorations"] = v.decorations;
    if (v.charaList) {
        j["charaList"] = *v.charaList;
    } else {
        j["charaList"] = nullptr;
    }
}

void from_json(const json& j, DungeonMapData& v) {
    DungeonMapData m;
    m.width = ReadInt(j, "width", true);
    m.height = ReadInt(j, "height", true);
    m.numberOfRoomX = ReadInt(j, "numberOfRoomX", true);
    m.numberOfRoomY = ReadInt(j, "numberOfRoomY", true);
    m.roomWidth = ReadInt(j, "roomWidth", true);
    m.roomHeight = ReadInt(j, "roomHeight", true);
    if (m.roomWidth < 1 || m.roomHeight < 1) {
        Fail("roomWidth", "and 'roomHeight' must be at least 1");
    }
    if (m.numberOfRoomX < 1 || m.numberOfRoomY < 1) {
        Fail("numberOfRoomX", "and 'numberOfRoomY' must be at least 1");
    }
    // The size in tiles follows from the room grid; the mini-map and the visits rely on it.
    if (m.width != m.numberOfRoomX * m.roomWidth || m.height != m.numberOfRoomY * m.roomHeight) {
        Fail("width", "and 'height' disagree with the room grid");
    }

    // -1 (a wall neighbourhood without a type) reads as the full wall piece the level shows
    // for it, so the level build never meets it.
    m.map = ReadGrid<int>(j, "map", m.width, m.height, -1, 47,
                          [](int value) { return value < 0 ? FullWallType : value; });
    m.roomTypes = ReadGrid<RoomType>(j, "roomTypes", m.width, m.height, 0, 4, AsEnum<RoomType>);
    m.roomOpen = ReadGrid<RoomOpenDirection>(j, "roomOpen", m.numberOfRoomX, m.numberOfRoomY, 0, 63,
                                             AsEnum<RoomOpenDirection>);
    m.roomTiles = ReadGrid<RoomTile>(j, "roomTiles", m.width, m.height, 0, 6, AsEnum<RoomTile>);

    m.startIndex = ReadIndex(j, "startIndex");
    m.endIndex = ReadIndex(j, "endIndex");
    CheckOnMap(m, m.startIndex, "startIndex");
    CheckOnMap(m, m.endIndex, "endIndex");

    m.enemyIndex = ReadList<GridIndex>(j, "enemyIndex");
    m.bossIndex = ReadList<GridIndex>(j, "bossIndex");
    m.specialMosnterIndex = ReadList<GridIndex>(j, "specialMosnterIndex");
    m.objectIndex = ReadList<std::vector<GridIndex>>(j, "objectIndex");
    m.fogIndex = ReadList<FogConfig>(j, "fogIndex");
    m.treasureIndex = ReadList<TreasureConfig>(j, "treasureIndex");
    m.trapIndex = ReadList<TrapConfig>(j, "trapIndex");
    m.enemyLock = ReadList<GridIndex>(j, "enemyLock");
    m.bossLock = ReadList<GridIndex>(j, "bossLock");
    m.wallLight = ReadList<LightConfig>(j, "wallLight");
    m.decorations = ReadList<MapDecoration>(j, "decorations");
    if (j.contains("charaList") && !j.at("charaList").is_null()) {
        m.charaList = ReadList<CharacterLocation>(j, "charaList");
    }

    CheckAllOnMap(m, m.enemyIndex, "enemyIndex");
    CheckAllOnMap(m, m.bossIndex, "bossIndex");
    CheckAllOnMap(m, m.specialMosnterIndex, "specialMosnterIndex");
    for (const auto& group : m.objectIndex) {
        CheckAllOnMap(m, group, "objectIndex");
    }
    CheckAllOnMap(m, m.enemyLock, "enemyLock");
    CheckAllOnMap(m, m.bossLock, "bossLock");
    for (const auto& fog : m.fogIndex) {
        CheckOnMap(m, fog.index, "fogIndex");
    }
    for (const auto& treasure : m.treasureIndex) {
        CheckOnMap(m, treasure.index, "treasureIndex");
    }
    for (const auto& trap : m.trapIndex) {
        CheckOnMap(m, trap.index, "trapIndex");
    }
    for (const auto& decoration : m.decorations) {
        CheckOnMap(m, decoration.index, "decorations");
    }
    v = std::move(m);
}

} // namespace vm::Korvo
