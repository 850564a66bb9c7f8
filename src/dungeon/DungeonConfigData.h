#pragma once

namespace vm::Korvo {

// The generation parameters of one dungeon level; the base of a level row. Every field is a
// 32-bit signed integer read from the row's JSON under the same name.
struct DungeonConfigData {
    int BossCount = 0;
    int BossSpacing = 0;
    int BossRoomScaleX = 0;
    int BossRoomScaleY = 0;
    int BossRoomCorridorLength = 0;
    int RoomWidth = 0;
    int RoomHeight = 0;
    int CorridorLengthMin = 0;
    int CorridorLengthMax = 0;
    int CorridorWidth = 0;
    int CriticalPathDepth = 0;
    int ExtendedPathDepth = 0;
    int EnemyCount = 0;
    int ObjectCount = 0;
    int SpecialMosterCount = 0;
    int TreasureRate = 0;
    int WarFogRate = 0;
    int FallingTrapRate = 0;
    int ChestMonsterRate = 0;
    int FallingTrapObjectId = 0;
    int FallingTrapTriggerRate = 0;

    bool HasBossRoom() const { return BossCount > 0; }
};

} // namespace vm::Korvo
