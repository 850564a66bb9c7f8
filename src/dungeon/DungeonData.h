#pragma once

#include "data/CharacterDynamicData.h"
#include "data/DungeonAnalytics.h"
#include "dungeon/Array2D.h"
#include "dungeon/DungeonMapData.h"
#include "dungeon/GridIndex.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vm {

// The save key of the active run.
inline constexpr const char* DungeonDataKey = "DungeonData_v1.4";

// Mini-map state of one room cell.
enum class RoomVisitState { Dark = 0, Visited = 1 };

// The active run, saved whole under "DungeonData_v1.4"; no saved record means no run. The
// characters of a level keep and update their own records in the three lists (shared with
// their data objects), so saving the run saves their current state.
struct DungeonData {
    int dungeonLevel = 0; // counted from 0
    int AdRevived = 0;
    int AdReviveMax = 1;
    bool townPortal = false;
    std::optional<Korvo::DungeonMapData> mapData;
    // [numberOfRoomX, numberOfRoomY] of the level; empty before the first level is prepared.
    Array2D<RoomVisitState> visitedMap;
    GridIndex playerRoomIndex;
    std::vector<std::shared_ptr<CharacterDynamicData>> enemyData;
    std::vector<std::shared_ptr<CharacterDynamicData>> objectData;
    std::vector<std::shared_ptr<CharacterDynamicData>> treasureData;
    int Truns = 0; // the run's turn counter (spelled so in saved files)
    std::string MapType;
    bool enableMiniMap = false;
    std::vector<DungeonAnalytics> analytics;
    // Read rounded down, so a new run shows 0.
    float gold = 0.0652f;
    std::shared_ptr<CharacterDynamicData> playerData;
    int maxDungeonLevel = 0;

    int AdReviveRemain() const { return AdReviveMax - AdRevived; }
    bool CanAdRevive() const { return AdRevived < AdReviveMax; }

    // The room cell of a tile becomes the player's room and is marked visited.
    void Visit(GridIndex tile);
    // Marks a room cell visited; a cell of the boss block takes the whole block with it.
    // extendedOnly visits only cells of a multi-cell room.
    void Visit(GridIndex cell, bool extendedOnly);

    // A deep copy: no record is shared with the original.
    DungeonData Clone() const;
    bool operator==(const DungeonData& other) const;
};

void to_json(nlohmann::json& j, const DungeonData& v);
// Absent keys keep their defaults, unknown keys are ignored, a value of the wrong type fails
// with a message naming the field.
void from_json(const nlohmann::json& j, DungeonData& v);

} // namespace vm
