#include "dungeon/DungeonData.h"

#include "data/JsonFields.h"
#include "dungeon/Array2DJson.h"

#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

namespace {

constexpr int BitE = 16; // a cell of a multi-cell room

Json RecordOrNull(const std::shared_ptr<CharacterDynamicData>& record) {
    return record ? Json(*record) : Json(nullptr);
}

Json Records(const std::vector<std::shared_ptr<CharacterDynamicData>>& list) {
    Json out = Json::array();
    for (const auto& record : list) {
        out.push_back(RecordOrNull(record));
    }
    return out;
}

// Runs a read of one field; a failure inside names the field's path.
template <class F>
void InField(std::string_view key, F&& read) {
    try {
        read();
    } catch (vm::json::FieldError& e) {
        e.PrependKey(key);
        throw;
    } catch (const std::exception& e) {
        throw vm::json::FieldError(std::string(key), e.what());
    }
}

std::shared_ptr<CharacterDynamicData> ReadRecord(const Json& value) {
    if (value.is_null()) {
        return nullptr;
    }
    auto record = std::make_shared<CharacterDynamicData>();
    from_json(value, *record);
    return record;
}

void ReadRecords(const Json& j, std::string_view key,
                 std::vector<std::shared_ptr<CharacterDynamicData>>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return;
    }
    InField(key, [&] {
        if (!it->is_array()) {
            throw vm::json::FieldError("", "expected an array, found " + vm::json::KindOf(*it));
        }
        std::vector<std::shared_ptr<CharacterDynamicData>> records;
        for (std::size_t i = 0; i < it->size(); ++i) {
            try {
                records.push_back(ReadRecord((*it)[i]));
            } catch (vm::json::FieldError& e) {
                e.PrependIndex(i);
                throw;
            }
        }
        out = std::move(records);
    });
}

Array2D<RoomVisitState> VisitedFromJson(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    if (!value.is_array()) {
        throw vm::json::FieldError("", "expected an array of columns, found " +
                                           vm::json::KindOf(value));
    }
    int width = static_cast<int>(value.size());
    int height = width > 0 && value[0].is_array() ? static_cast<int>(value[0].size()) : 0;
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
            if (!cell.is_number_integer() || (cell.get<int>() != 0 && cell.get<int>() != 1)) {
                throw vm::json::FieldError("[" + std::to_string(x) + "][" + std::to_string(y) + "]",
                                           "a visit state is 0 (dark) or 1 (visited)");
            }
            grid(x, y) = static_cast<RoomVisitState>(cell.get<int>());
        }
    }
    return grid;
}

std::vector<std::shared_ptr<CharacterDynamicData>>
CloneRecords(const std::vector<std::shared_ptr<CharacterDynamicData>>& list) {
    std::vector<std::shared_ptr<CharacterDynamicData>> copy;
    copy.reserve(list.size());
    for (const auto& record : list) {
        copy.push_back(record ? std::make_shared<CharacterDynamicData>(*record) : nullptr);
    }
    return copy;
}

bool SameList(const std::vector<std::shared_ptr<CharacterDynamicData>>& a,
              const std::vector<std::shared_ptr<CharacterDynamicData>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i] ? (a[i] || b[i]) : !(*a[i] == *b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void DungeonData::Visit(GridIndex tile) {
    if (!mapData || mapData->roomWidth <= 0 || mapData->roomHeight <= 0) {
        return;
    }
    GridIndex cell(tile.x / mapData->roomWidth, tile.y / mapData->roomHeight);
    playerRoomIndex = cell;
    Visit(cell, false);
}

void DungeonData::Visit(GridIndex cell, bool extendedOnly) {
    if (!mapData || !visitedMap.Contains(cell.x, cell.y) ||
        !mapData->roomOpen.Contains(cell.x, cell.y)) {
        return;
    }
    if (visitedMap(cell.x, cell.y) == RoomVisitState::Visited) {
        return;
    }
    bool extended = (static_cast<int>(mapData->roomOpen(cell.x, cell.y)) & BitE) != 0;
    if (extendedOnly && !extended) {
        return;
    }
    visitedMap(cell.x, cell.y) = RoomVisitState::Visited;
    if (extended) {
        Visit(cell.Left(), true);
        Visit(cell.Right(), true);
        Visit(cell.Up(), true);
        Visit(cell.Down(), true);
    }
}

DungeonData DungeonData::Clone() const {
    DungeonData copy = *this;
    copy.enemyData = CloneRecords(enemyData);
    copy.objectData = CloneRecords(objectData);
    copy.treasureData = CloneRecords(treasureData);
    copy.playerData = playerData ? std::make_shared<CharacterDynamicData>(*playerData) : nullptr;
    return copy;
}

bool DungeonData::operator==(const DungeonData& o) const {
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
    j = Json::object();
    j["dungeonLevel"] = v.dungeonLevel;
    j["AdRevived"] = v.AdRevived;
    j["AdReviveMax"] = v.AdReviveMax;
    j["townPortal"] = v.townPortal;
    j["mapData"] = v.mapData ? Json(*v.mapData) : Json(nullptr);
    j["visitedMap"] = v.visitedMap.empty() ? Json(nullptr) : GridToJson(v.visitedMap);
    j["playerRoomIndex"] = v.playerRoomIndex;
    j["enemyData"] = Records(v.enemyData);
    j["objectData"] = Records(v.objectData);
    j["treasureData"] = Records(v.treasureData);
    j["Truns"] = v.Truns;
    j["MapType"] = v.MapType;
    j["enableMiniMap"] = v.enableMiniMap;
    j["analytics"] = v.analytics;
    j["gold"] = v.gold;
    j["playerData"] = RecordOrNull(v.playerData);
    j["maxDungeonLevel"] = v.maxDungeonLevel;
}

void from_json(const Json& j, DungeonData& v) {
    if (!j.is_object()) {
        throw vm::json::FieldError("", "a run record is an object, found " + vm::json::KindOf(j));
    }
    DungeonData d;
    vm::json::ObjectReader r(j);
    r("dungeonLevel", d.dungeonLevel)("AdRevived", d.AdRevived)("AdReviveMax", d.AdReviveMax)(
        "townPortal", d.townPortal)("Truns", d.Truns)("MapType", d.MapType)(
        "enableMiniMap", d.enableMiniMap)("gold", d.gold)("maxDungeonLevel", d.maxDungeonLevel);
    if (auto it = j.find("mapData"); it != j.end() && !it->is_null()) {
        InField("mapData", [&] { d.mapData = it->get<Korvo::DungeonMapData>(); });
    }
    if (auto it = j.find("visitedMap"); it != j.end()) {
        InField("visitedMap", [&] { d.visitedMap = VisitedFromJson(*it); });
    }
    if (auto it = j.find("playerRoomIndex"); it != j.end() && !it->is_null()) {
        InField("playerRoomIndex", [&] { d.playerRoomIndex = it->get<GridIndex>(); });
    }
    ReadRecords(j, "enemyData", d.enemyData);
    ReadRecords(j, "objectData", d.objectData);
    ReadRecords(j, "treasureData", d.treasureData);
    if (auto it = j.find("analytics"); it != j.end() && !it->is_null()) {
        InField("analytics", [&] { d.analytics = it->get<std::vector<DungeonAnalytics>>(); });
    }
    if (auto it = j.find("playerData"); it != j.end()) {
        InField("playerData", [&] { d.playerData = ReadRecord(*it); });
    }
    if (d.mapData && !d.visitedMap.empty() &&
        (d.visitedMap.width() != d.mapData->numberOfRoomX ||
         d.visitedMap.height() != d.mapData->numberOfRoomY)) {
        throw vm::json::FieldError("visitedMap",
                                   "the visit map must have the size of the level's room grid");
    }
    v = std::move(d);
}

} // namespace vm
