#include "dungeon/LevelConfigData.h"

#include "data/DatabaseJson.h"
#include "data/LocalizedText.h"

namespace vm {

const std::string& LevelConfigData::Name() const { return LocalizedText(NameEn, NameCn, NameTw); }

void LevelConfigData::Build(const DataManager& /*database*/) {
    // TODO(level rows): the weighted enemy, corner-object, boss, chest-monster and book tables
    // and the special-monster list are resolved here once level preparation is built.
}

void ReadFields(json::ObjectReader& r, ResourceChance& row) { r("Path", row.Path)("Chance", row.Chance); }

void ReadFields(json::ObjectReader& r, LevelConfigDecoration& row) {
    r("Type", row.Type)("TypeValue", row.TypeValue)("Resource", row.Resource);
}

void ReadFields(json::ObjectReader& r, LevelConfigData& row) {
    // The generation parameters.
    r("BossCount", row.BossCount)("BossSpacing", row.BossSpacing)("BossRoomScaleX", row.BossRoomScaleX)(
        "BossRoomScaleY", row.BossRoomScaleY)("BossRoomCorridorLength", row.BossRoomCorridorLength)(
        "RoomWidth", row.RoomWidth)("RoomHeight", row.RoomHeight)("CorridorLengthMin", row.CorridorLengthMin)(
        "CorridorLengthMax", row.CorridorLengthMax)("CorridorWidth", row.CorridorWidth)(
        "CriticalPathDepth", row.CriticalPathDepth)("ExtendedPathDepth", row.ExtendedPathDepth)(
        "EnemyCount", row.EnemyCount)("ObjectCount", row.ObjectCount)("SpecialMosterCount",
                                                                      row.SpecialMosterCount)(
        "TreasureRate", row.TreasureRate)("WarFogRate", row.WarFogRate)("FallingTrapRate", row.FallingTrapRate)(
        "ChestMonsterRate", row.ChestMonsterRate)("FallingTrapObjectId", row.FallingTrapObjectId)(
        "FallingTrapTriggerRate", row.FallingTrapTriggerRate);
    // The row itself.
    r("ID", row.ID)("NameCn", row.NameCn)("NameTw", row.NameTw)("NameEn", row.NameEn)("Level", row.Level)(
        "EnemyLevel", row.EnemyLevel)("TownPortal", row.TownPortal)("MapType", row.MapType)("Enemy", row.Enemy)(
        "CronerItem", row.CronerItem)("Boss", row.Boss)("ChestMonster", row.ChestMonster)("SpeicalMonster",
                                                                                         row.SpeicalMonster)(
        "Books", row.Books)("Decoration", row.Decoration);
}

} // namespace vm
