/*
 * Marks the rooms a run has visited, copies and compares run records by content, and turns them
 * into JSON and back. Both JSON directions go through one field list, RunFields, with a codec of
 * its own for the visit map. Reading first checks the fields one by one and then against each
 * other, because the visit map and the characters' positions only make sense for the level they
 * were saved with. The visit map has one cell per room, not per tile, and Visit converts between
 * the two.
 */
#include "dungeon/DungeonData.h"

#include "data/JsonFields.h"
#include "data/RecordFields.h"
#include "dungeon/Array2DJson.h"
#include "dungeon/LevelBounds.h"
#include "engine/Format.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

namespace {

constexpr int BitE = 16; // a cell of a multi-cell room
// Advert revives a run may count.
constexpr int MaxRevives = 1000;

// The outer array gives the width and its first column the height; the other columns must match
// that. Both null and an empty array give a grid without cells.
Array2D<RoomVisitState> VisitedFromJson(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    if (!value.is_array()) {
        throw vm::json::FieldError("", "expected an array of columns, found " +
                                           vm::json::KindOf(value));
    }
    // Capping the size before the cast keeps a huge count from wrapping to a small or negative int
    // that would pass the limit below.
    int width = static_cast<int>(std::min<std::size_t>(value.size(), INT_MAX));
    // A first entry that is no array gives height 0 here and is refused as column 0 in the loop.
    int height = width > 0 && value[0].is_array()
                     ? static_cast<int>(std::min<std::size_t>(value[0].size(), INT_MAX))
                     : 0;
    // Tested before the grid is made, so that an oversized map is refused without allocating its
    // cells.
    if (width > Korvo::RoomGridSize || height > Korvo::RoomGridSize) {
        throw vm::json::FieldError("", engine::Format("{0} x {1} cells is above {2} x {2}", width,
                                                      height, Korvo::RoomGridSize));
    }
    Array2D<RoomVisitState> grid(width, height);
    for (int x = 0; x < width; ++x) {
        const Json& column = value[static_cast<std::size_t>(x)];
        if (!column.is_array() || static_cast<int>(column.size()) != height) {
            throw vm::json::FieldError("[" + std::to_string(x) + "]", "every column must hold " +
                                                                          std::to_string(height) +
                                                                          " cells");
        }
        for (int y = 0; y < height; ++y) {
            const Json& cell = column[static_cast<std::size_t>(y)];
            // The type test comes first, so that true or 1.0 is refused and not converted to 1.
            if (!cell.is_number_integer() || (cell.get<int>() != 0 && cell.get<int>() != 1)) {
                throw vm::json::FieldError("[" + std::to_string(x) + "][" + std::to_string(y) + "]",
                                           "a visit state is 0 (dark) or 1 (visited)");
            }
            grid(x, y) = static_cast<RoomVisitState>(cell.get<int>());
        }
    }
    return grid;
}

// Before the first level is prepared there is no visit map, saved as null.
struct VisitedCodec {
    static Json Write(const Array2D<RoomVisitState>& grid) {
        return grid.empty() ? Json(nullptr) : GridToJson(grid);
    }
    static void Read(const Json& value, Array2D<RoomVisitState>& out) {
        out = VisitedFromJson(value);
    }
};

// The run's field list: every key is written and read from here. The level's map (null before
// the first level is prepared) and the player are what make a record a run; a record without
// either key is not one, whatever else it holds.
template <class Self, class F>
void RunFields(Self& v, F& f) {
    // Self is const when writing and mutable when reading, so one line here serves both. A new
    // field must also be added to operator==, which lists the fields by hand, and to Clone if it
    // holds shared records.
    f("dungeonLevel", v.dungeonLevel, vm::json::InRange{0, Korvo::MaxDungeonLevel});
    f("AdRevived", v.AdRevived, vm::json::InRange{0, MaxRevives});
    f("AdReviveMax", v.AdReviveMax, vm::json::InRange{0, MaxRevives});
    f("townPortal", v.townPortal);
    f("mapData", v.mapData, vm::json::ConvertedCodec{}, vm::json::Required{});
    f("visitedMap", v.visitedMap, VisitedCodec{});
    f("playerRoomIndex", v.playerRoomIndex, vm::json::ConvertedCodec{});
    f("enemyData", v.enemyData);
    f("objectData", v.objectData);
    f("treasureData", v.treasureData);
    f("Truns", v.Truns, vm::json::InRange{0, Korvo::MaxTurns});
    f("MapType", v.MapType);
    f("enableMiniMap", v.enableMiniMap);
    f("analytics", v.analytics, vm::json::ConvertedCodec{});
    f("gold", v.gold, vm::json::InRange{0, 1e12});
    f("playerData", v.playerData, vm::json::Required{});
    f("maxDungeonLevel", v.maxDungeonLevel, vm::json::InRange{0, Korvo::MaxDungeonLevel});
}

// Makes a new record for each entry; a null entry stays null, so every index means the same in the
// copy.
std::vector<std::shared_ptr<CharacterDynamicData>>
CloneRecords(const std::vector<std::shared_ptr<CharacterDynamicData>>& list) {
    std::vector<std::shared_ptr<CharacterDynamicData>> copy;
    copy.reserve(list.size());
    for (const auto& record : list) {
        copy.push_back(record ? std::make_shared<CharacterDynamicData>(*record) : nullptr);
    }
    return copy;
}

// Compares the records themselves and not their addresses, in order: the same records in another
// order are not equal.
bool SameList(const std::vector<std::shared_ptr<CharacterDynamicData>>& a,
              const std::vector<std::shared_ptr<CharacterDynamicData>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // With a null on either side the entries differ only if the other one is set; two nulls
        // are equal, and nothing null is dereferenced.
        if (!a[i] || !b[i] ? (a[i] || b[i]) : !(*a[i] == *b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void DungeonData::Visit(GridIndex tile) {
    // Room sizes of zero would divide by zero below.
    if (!mapData || mapData->roomWidth <= 0 || mapData->roomHeight <= 0) {
        return;
    }
    // Integer division finds the room: with rooms of 10 x 8 tiles, tile (23, 17) lies in cell (2,
    // 2).
    GridIndex cell(tile.x / mapData->roomWidth, tile.y / mapData->roomHeight);
    // Set even when the cell was visited before or lies outside the map, where the call below
    // changes nothing.
    playerRoomIndex = cell;
    Visit(cell, false);
}

void DungeonData::Visit(GridIndex cell, bool extendedOnly) {
    // The fill below steps over the edge of the grid and relies on this test to stop there. Before
    // a level is prepared the visit map contains no cell, so nothing is marked.
    if (!mapData || !visitedMap.Contains(cell.x, cell.y) ||
        !mapData->roomOpen.Contains(cell.x, cell.y)) {
        return;
    }
    if (visitedMap(cell.x, cell.y) == RoomVisitState::Visited) {
        return;
    }
    // The other bits do not matter: 17 & 16 is 16, 15 & 16 is 0.
    bool extended = (static_cast<int>(mapData->roomOpen(cell.x, cell.y)) & BitE) != 0;
    if (extendedOnly && !extended) {
        return;
    }
    // Marked before the neighbours are tried: they try this cell in turn, and only the mark ends
    // the recursion.
    visitedMap(cell.x, cell.y) = RoomVisitState::Visited;
    // Lights a multi-cell room as a whole. The first cell may be of any kind, but the fill goes on
    // only through cells with the bit: if (2, 1) and (3, 1) have it and (1, 1) does not, entering
    // (2, 1) lights the first two and leaves (1, 1) dark.
    if (extended) {
        Visit(cell.Left(), true);
        Visit(cell.Right(), true);
        Visit(cell.Up(), true);
        Visit(cell.Down(), true);
    }
}

DungeonData DungeonData::Clone() const {
    // The plain copy still shares its character records with this run; the lines below replace
    // them, so that changing a character in one run leaves the other alone.
    DungeonData copy = *this;
    copy.enemyData = CloneRecords(enemyData);
    copy.objectData = CloneRecords(objectData);
    copy.treasureData = CloneRecords(treasureData);
    copy.playerData = playerData ? std::make_shared<CharacterDynamicData>(*playerData) : nullptr;
    return copy;
}

bool DungeonData::operator==(const DungeonData& o) const {
    // Two runs without a player match here, a run with one never matches a run without.
    bool samePlayer = !playerData || !o.playerData ? (!playerData && !o.playerData)
                                                   : *playerData == *o.playerData;
    return dungeonLevel == o.dungeonLevel && AdRevived == o.AdRevived &&
           AdReviveMax == o.AdReviveMax && townPortal == o.townPortal && mapData == o.mapData &&
           visitedMap == o.visitedMap && playerRoomIndex == o.playerRoomIndex &&
           SameList(enemyData, o.enemyData) && SameList(objectData, o.objectData) &&
           SameList(treasureData, o.treasureData) && Truns == o.Truns && MapType == o.MapType &&
           enableMiniMap == o.enableMiniMap && analytics == o.analytics && gold == o.gold &&
           samePlayer && maxDungeonLevel == o.maxDungeonLevel;
}

void to_json(Json& j, const DungeonData& v) {
    vm::json::FieldWriter f(j);
    RunFields(v, f);
}

void from_json(const Json& j, DungeonData& v) {
    // Everything is read and checked in a local record, so `v` keeps its old content when
    // something throws.
    DungeonData d;
    vm::json::ReadRecordFields(
        j, d, "a run record",
        [](DungeonData& record, vm::json::FieldReader& f) { RunFields(record, f); });
    // Can only be tested once both fields are read. A grid of 5 x 4 rooms needs 5 columns of 4
    // cells; an empty map passes with any level.
    if (d.mapData && !d.visitedMap.empty() &&
        (d.visitedMap.width() != d.mapData->numberOfRoomX ||
         d.visitedMap.height() != d.mapData->numberOfRoomY)) {
        throw vm::json::FieldError("visitedMap",
                                   "the visit map must have the size of the level's room grid");
    }
    // What a level could never hold is no run: a character off its tiles, or more characters
    // than it has tiles.
    if (d.mapData) {
        const int width = d.mapData->width;
        const int height = d.mapData->height;
        // Widened before multiplying: 50000 x 50000 tiles do not fit in a 32-bit int.
        const long long tiles = static_cast<long long>(width) * height;
        long long characters = 0;
        // Each list goes with its JSON key, so that an error can name the entry, as in
        // "objectData[3].Index".
        const std::pair<const char*, const std::vector<std::shared_ptr<CharacterDynamicData>>*>
            lists[] = {{"enemyData", &d.enemyData},
                       {"objectData", &d.objectData},
                       {"treasureData", &d.treasureData}};
        for (const auto& [name, list] : lists) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const auto& record = (*list)[i];
                if (record == nullptr) {
                    // Empty entries stand on no tile and are not counted.
                    continue;
                }
                const GridIndex at = record->Index;
                if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) {
                    throw vm::json::FieldError(
                        std::string(name) + "[" + std::to_string(i) + "].Index",
                        engine::Format("({0}, {1}) is off the level's {2} x {3} tiles", at.x, at.y,
                                       width, height));
                }
                ++characters;
            }
        }
        // The limit is for the three lists together, without the player: a level of 10 x 8 tiles
        // takes 80 characters and refuses 81. The error is reported under "enemyData" whichever
        // list is the long one.
        if (characters > tiles) {
            throw vm::json::FieldError(
                "enemyData",
                engine::Format("{0} characters on a level of {1} tiles", characters, tiles));
        }
    }
    v = std::move(d);
}

} // namespace vm
