#include "dungeon/LevelConfigData.h"

#include "data/DatabaseJson.h"
#include "data/LocalizedText.h"

namespace vm {

const std::string& LevelConfigData::Name() const {
    return LocalizedText(NameEn, NameCn, NameTw);
}

void LevelConfigData::Build(const DataManager& /*database*/) {
    // TODO(level rows): the weighted enemy, corner-object, boss, chest-monster and book tables
    // and the special-monster list are resolved here once level preparation is built.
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
