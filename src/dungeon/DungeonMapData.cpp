/*
 * Converts a generated level and its small records to JSON and back, refusing a saved level that
 * breaks the map's rules. Each record has one field list, a template run with a writer over a
 * const record or with a reader over a mutable one, so both directions share the same keys. Codecs
 * handle values that need their own form or range check, such as vectors, room shapes and grids. A
 * level is read in a fixed order: sizes, the check of those sizes, the grids and lists, then the
 * check that stored tiles lie on the map. Problems surface as std::invalid_argument naming the
 * field.
 */
#include "dungeon/DungeonMapData.h"

#include "data/JsonFields.h"
#include "data/RecordFields.h"
#include "dungeon/Array2DJson.h"
#include "dungeon/LevelBounds.h"

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace vm::Korvo {

using nlohmann::json;

namespace {

using vm::json::ConvertedCodec;
using vm::json::FieldError;
using vm::json::Required;

// Builds the one message form used for a rejected level, for example "dungeon map: 'roomWidth' 0
// is below 1". It never returns, so callers need no code for the failed case after it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument("dungeon map: '" + where + "' " + what);
}

// The components of a vector as an object of its keys; an absent component reads as 0.
void ReadComponents(const json& value,
                    std::initializer_list<std::pair<const char*, float*>> components) {
    if (!value.is_object()) {
        throw FieldError("", "expected an object, found " + vm::json::KindOf(value));
    }
    vm::json::ObjectReader r(value);
    for (auto [key, out] : components) {
        // A fresh zero for each key is what makes an absent component read as 0: the target is
        // overwritten even if it held another value before.
        float component = 0.0f;
        r(key, component);
        *out = component;
    }
}

struct Vector2Codec {
    static json Write(engine::Vector2 v) { return json{{"x", v.x}, {"y", v.y}}; }
    static void Read(const json& value, engine::Vector2& out) {
        ReadComponents(value, {{"x", &out.x}, {"y", &out.y}});
    }
};

struct Vector3Codec {
    static json Write(engine::Vector3 v) { return json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static void Read(const json& value, engine::Vector3& out) {
        ReadComponents(value, {{"x", &out.x}, {"y", &out.y}, {"z", &out.z}});
    }
};

// A room shape: the six opening bits.
struct DirectionCodec {
    static json Write(RoomOpenDirection direction) { return static_cast<int>(direction); }
    static void Read(const json& value, RoomOpenDirection& out) {
        int direction = 0;
        vm::json::ReadValue(value, direction);
        // Six bits span 0 to 63. The test has to come before the cast, which would turn any int
        // into a shape without complaint.
        if (direction < 0 || direction > 63) {
            throw FieldError("", "is not a room shape");
        }
        out = static_cast<RoomOpenDirection>(direction);
    }
};

// A grid of `width` columns of `height` integers each in [lo, hi]. The shape of the saved
// arrays is checked before anything is allocated for them.
template <class T>
struct GridCodec {
    // MapContentFields fills these members by position, so their order must stay width, height,
    // lo, hi, convert. Read calls convert without a null test, so a codec used for reading has to
    // be given one.
    int width = 0;
    int height = 0;
    int lo = 0;
    int hi = 0;
    T (*convert)(int) = nullptr;

    // Static, and it ignores the sizes and the range above: those bind only what is read.
    static json Write(const Array2D<T>& grid) { return GridToJson(grid); }
    void Read(const json& v, Array2D<T>& out) const {
        // The outer array is x and the inner one y, so v[2][5] is the cell in column 2, row 5. A
        // count one too many fails just as one too few does.
        if (!v.is_array() || v.size() != static_cast<std::size_t>(width)) {
            throw FieldError("", "must hold " + std::to_string(width) + " columns");
        }
        for (std::size_t x = 0; x < v.size(); ++x) {
            if (!v[x].is_array() || v[x].size() != static_cast<std::size_t>(height)) {
                throw FieldError("", "column " + std::to_string(x) + " must hold " +
                                         std::to_string(height) + " values");
            }
        }
        Array2D<T> grid(width, height);
        for (int x = 0; x < width; ++x) {
            const json& column = v[static_cast<std::size_t>(x)];
            for (int y = 0; y < height; ++y) {
                const json& cell = column[static_cast<std::size_t>(y)];
                // A number written with a fraction, even 3.0, is refused here along with strings
                // and null, so nothing gets rounded into a tile value.
                if (!cell.is_number_integer()) {
                    throw FieldError("", "value at " + std::to_string(x) + "," + std::to_string(y) +
                                             " must be an integer");
                }
                // The range is tested on 64 bits, before the narrowing to int below. 4294967297 is
                // therefore rejected as out of range instead of being cut down to 1.
                auto value = cell.get<std::int64_t>();
                if (value < lo || value > hi) {
                    throw FieldError("", "value " + std::to_string(value) + " at " +
                                             std::to_string(x) + "," + std::to_string(y) +
                                             " is out of range");
                }
                grid(x, y) = convert(static_cast<int>(value));
            }
        }
        // The target is replaced only once every cell has passed; a failure part way leaves it as
        // it was.
        out = std::move(grid);
    }
};

// Does no checking of its own. It relies on GridCodec having held the number to lo and hi first.
template <class T>
T AsEnum(int value) {
    return static_cast<T>(value);
}

// Has to stay equal to DungeonResource::FullWall, the piece the autotiler gives to a neighbourhood
// that matches no pattern.
constexpr int FullWallType = 43;

// -1 (a wall neighbourhood without a type) reads as the full wall piece the level shows for it,
// so the level build never meets it.
int WallType(int value) {
    // GridCodec admits nothing below -1 for this grid, so the only value replaced is -1; 0 for
    // floor and 1 to 47 pass unchanged.
    return value < 0 ? FullWallType : value;
}

// The field lists: every key of the saved level is written and read from here.

template <class Self, class F>
void FogFields(Self& v, F& f) {
    f("index", v.index, ConvertedCodec{}, Required{});
    f("width", v.width);
    f("height", v.height);
    f("dynamicData", v.dynamicData, ConvertedCodec{});
    f("numberOfEmenies", v.numberOfEmenies);
}

template <class Self, class F>
void TrapFields(Self& v, F& f) {
    f("index", v.index, ConvertedCodec{}, Required{});
    f("width", v.width);
    f("height", v.height);
    f("triggerRate", v.triggerRate);
    f("trapObjectId", v.trapObjectId);
}

template <class Self, class F>
void TreasureFields(Self& v, F& f) {
    f("index", v.index, ConvertedCodec{}, Required{});
    // The shape goes through DirectionCodec, so it is saved as a plain integer and held to 0 to 63
    // when read.
    f("direction", v.direction, DirectionCodec{});
    f("isMonster", v.isMonster);
}

template <class Self, class F>
void DecorationFields(Self& v, F& f) {
    f("resourcePath", v.resourcePath);
    f("index", v.index, ConvertedCodec{}, Required{});
    f("rotation", v.rotation);
}

template <class Self, class F>
void LightFields(Self& v, F& f) {
    f("index", v.index, Vector2Codec{});
    f("position", v.position, Vector3Codec{});
    f("rotation", v.rotation);
}

template <class Self, class F>
void LocationFields(Self& v, F& f) {
    f("characterId", v.characterId);
    f("pos", v.pos, Vector2Codec{});
}

// The sizes come first: they are checked before the grids that must have them are read.
template <class Self, class F>
void MapSizeFields(Self& v, F& f) {
    // All six are Required, since the grids cannot be checked against a size that was never given.
    f("width", v.width, Required{});
    f("height", v.height, Required{});
    f("numberOfRoomX", v.numberOfRoomX, Required{});
    f("numberOfRoomY", v.numberOfRoomY, Required{});
    f("roomWidth", v.roomWidth, Required{});
    f("roomHeight", v.roomHeight, Required{});
}

// The generator's room grid itself is never kept: "rooms" is written as null and not read.
struct NoRooms {
    std::nullptr_t none = nullptr;
};
// Read discards whatever it is handed, so a value other than null under "rooms" does no harm and
// reaches nothing.
struct NoRoomsCodec {
    static json Write(const NoRooms&) { return nullptr; }
    static void Read(const json&, NoRooms&) {}
};

template <class Self, class F>
void MapContentFields(Self& v, F& f) {
    // A throwaway local that gives the field list something to bind to; DungeonMapData has no such
    // member.
    NoRooms rooms;
    // The codec copies the sizes at this moment, so when reading, v.width and v.height must
    // already be filled and checked. from_json sees to that by running MapSizeFields and
    // CheckSizes first.
    f("map", v.map, GridCodec<int>{v.width, v.height, -1, 47, WallType}, Required{});
    f("roomTypes", v.roomTypes, GridCodec<RoomType>{v.width, v.height, 0, 4, AsEnum<RoomType>},
      Required{});
    f("rooms", rooms, NoRoomsCodec{});
    // This grid has one value per room cell and not per tile, hence the room counts as its sizes.
    // A level of 4 by 3 rooms has 4 columns of 3 shapes however large the rooms are.
    f("roomOpen", v.roomOpen,
      GridCodec<RoomOpenDirection>{v.numberOfRoomX, v.numberOfRoomY, 0, 63,
                                   AsEnum<RoomOpenDirection>},
      Required{});
    f("roomTiles", v.roomTiles, GridCodec<RoomTile>{v.width, v.height, 0, 6, AsEnum<RoomTile>},
      Required{});
    f("startIndex", v.startIndex, ConvertedCodec{}, Required{});
    f("endIndex", v.endIndex, ConvertedCodec{}, Required{});
    f("enemyIndex", v.enemyIndex, ConvertedCodec{});
    f("bossIndex", v.bossIndex, ConvertedCodec{});
    f("specialMosnterIndex", v.specialMosnterIndex, ConvertedCodec{});
    f("objectIndex", v.objectIndex, ConvertedCodec{});
    f("fogIndex", v.fogIndex, ConvertedCodec{});
    f("treasureIndex", v.treasureIndex, ConvertedCodec{});
    f("trapIndex", v.trapIndex, ConvertedCodec{});
    f("enemyLock", v.enemyLock, ConvertedCodec{});
    f("bossLock", v.bossLock, ConvertedCodec{});
    f("wallLight", v.wallLight, ConvertedCodec{});
    f("decorations", v.decorations, ConvertedCodec{});
    f("charaList", v.charaList, ConvertedCodec{});
}

// A type name cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VM_MAP_PART(Type, Fields, What)                                                            \
    void to_json(json& j, const Type& v) {                                                         \
        vm::json::WriteRecordFields(                                                               \
            j, v, [](const Type& r, vm::json::FieldWriter& f) { Fields(r, f); });                  \
    }                                                                                              \
    void from_json(const json& j, Type& v) {                                                       \
        vm::json::ReadRecordFields(j, v, What,                                                     \
                                   [](Type& r, vm::json::FieldReader& f) { Fields(r, f); });       \
    }
// NOLINTEND(bugprone-macro-parentheses)

void CheckOnMap(const DungeonMapData& m, GridIndex index, const char* key) {
    // The upper ends are exclusive: a map 80 tiles wide takes x from 0 to 79, and 80 fails.
    if (index.x < 0 || index.y < 0 || index.x >= m.width || index.y >= m.height) {
        Fail(key, "holds the tile " + index.Name() + " outside the map");
    }
}

void CheckAllOnMap(const DungeonMapData& m, const std::vector<GridIndex>& list, const char* key) {
    for (auto index : list) {
        CheckOnMap(m, index, key);
    }
}

// Both ends are allowed values. The message gives the value and the bound it crossed.
void CheckBetween(int value, int lo, int hi, const char* key) {
    if (value < lo) {
        Fail(key, std::to_string(value) + " is below " + std::to_string(lo));
    }
    if (value > hi) {
        Fail(key, std::to_string(value) + " is above " + std::to_string(hi));
    }
}

// Every size is held to its bound before any product of them is taken, so none can overflow
// and no grid of them can be larger than a level the game makes.
void CheckSizes(const DungeonMapData& m) {
    CheckBetween(m.roomWidth, 1, MaxRoomSide, "roomWidth");
    CheckBetween(m.roomHeight, 1, MaxRoomSide, "roomHeight");
    CheckBetween(m.numberOfRoomX, 1, RoomGridSize, "numberOfRoomX");
    CheckBetween(m.numberOfRoomY, 1, RoomGridSize, "numberOfRoomY");
    // The size in tiles follows from the room grid; the mini-map and the visits rely on it.
    if (m.width != m.numberOfRoomX * m.roomWidth || m.height != m.numberOfRoomY * m.roomHeight) {
        // With 4 room columns of 20 tiles the width must be exactly 80. Either side being off is
        // reported under "width".
        Fail("width", "and 'height' disagree with the room grid");
    }
    // Caps the area before GridCodec allocates grids of width times height cells. The product is
    // taken in long long, and again for the message.
    if (static_cast<long long>(m.width) * m.height > MaxLevelTiles) {
        Fail("width", "times 'height' is " +
                          std::to_string(static_cast<long long>(m.width) * m.height) +
                          " tiles, above " + std::to_string(MaxLevelTiles));
    }
}

} // namespace

// These expand outside the unnamed namespace, so they define the very functions the header
// declares. nlohmann::json finds them by argument-dependent lookup, which needs them in the
// namespace of the record types.
VM_MAP_PART(FogConfig, FogFields, "a war fog")
VM_MAP_PART(TrapConfig, TrapFields, "a falling-trap zone")
VM_MAP_PART(TreasureConfig, TreasureFields, "a treasure")
VM_MAP_PART(MapDecoration, DecorationFields, "a decoration")
VM_MAP_PART(LightConfig, LightFields, "a wall light")
VM_MAP_PART(CharacterLocation, LocationFields, "a character location")

#undef VM_MAP_PART

void to_json(json& j, const DungeonMapData& v) {
    // Writes the level as it stands; the size and position checks belong to reading alone.
    vm::json::FieldWriter f(j);
    MapSizeFields(v, f);
    MapContentFields(v, f);
}

void from_json(const json& j, DungeonMapData& v) {
    if (!j.is_object()) {
        Fail("mapData", "cannot be read: the record is not an object");
    }
    // Everything is read into a local level and moved to the caller's at the very end, so a
    // rejected record leaves v untouched.
    DungeonMapData m;
    vm::json::ObjectReader reader(j);
    vm::json::FieldReader f(reader);
    try {
        MapSizeFields(m, f);
        // Must stand between the two field lists: it needs the sizes just read, and the grids
        // below are sized from them. Its own failures are already std::invalid_argument and pass
        // the catch below unchanged.
        CheckSizes(m);
        MapContentFields(m, f);
    } catch (const FieldError& e) {
        // Turns a codec's FieldError into the same kind of failure the other checks give, with the
        // path of the field that broke.
        Fail(e.path(), e.problem());
    }
    CheckOnMap(m, m.startIndex, "startIndex");
    CheckOnMap(m, m.endIndex, "endIndex");
    CheckAllOnMap(m, m.enemyIndex, "enemyIndex");
    CheckAllOnMap(m, m.bossIndex, "bossIndex");
    CheckAllOnMap(m, m.specialMosnterIndex, "specialMosnterIndex");
    // Objects are stored as groups of tiles, so the check goes one level deeper than for the flat
    // lists.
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
    // Reached only when every check above has passed.
    v = std::move(m);
}

} // namespace vm::Korvo
