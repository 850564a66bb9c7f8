#pragma once

#include "dungeon/DungeonConfigData.h"

// Level rows of the shapes the generator tests sweep over and the benchmarks time.
namespace sample_rows {

// A first floor: a short path of small rooms.
inline vm::Korvo::DungeonConfigData Small() {
    vm::Korvo::DungeonConfigData d;
    d.RoomWidth = 9;
    d.RoomHeight = 9;
    d.CorridorLengthMin = 2;
    d.CorridorLengthMax = 3;
    d.CorridorWidth = 1;
    d.CriticalPathDepth = 3;
    d.ExtendedPathDepth = 2;
    d.EnemyCount = 5;
    d.ObjectCount = 3;
    d.SpecialMosterCount = 1;
    d.TreasureRate = 30;
    return d;
}

inline vm::Korvo::DungeonConfigData NoBoss() {
    vm::Korvo::DungeonConfigData d;
    d.RoomWidth = 9;
    d.RoomHeight = 9;
    d.CorridorLengthMin = 2;
    d.CorridorLengthMax = 4;
    d.CorridorWidth = 1;
    d.CriticalPathDepth = 6;
    d.ExtendedPathDepth = 3;
    d.EnemyCount = 8;
    d.ObjectCount = 5;
    d.SpecialMosterCount = 2;
    d.TreasureRate = 50;
    d.WarFogRate = 50;
    d.FallingTrapRate = 30;
    d.ChestMonsterRate = 50;
    d.FallingTrapObjectId = 10005;
    d.FallingTrapTriggerRate = 20;
    return d;
}

// Three bosses in a boss room of 3 x 2 cells.
inline vm::Korvo::DungeonConfigData Boss3x2() {
    vm::Korvo::DungeonConfigData d = NoBoss();
    d.RoomWidth = 11;
    d.RoomHeight = 11;
    d.CriticalPathDepth = 5;
    d.ExtendedPathDepth = 2;
    d.BossCount = 3;
    d.BossSpacing = 2;
    d.BossRoomScaleX = 3;
    d.BossRoomScaleY = 2;
    d.BossRoomCorridorLength = 2;
    return d;
}

inline vm::Korvo::DungeonConfigData WideCorridor() {
    vm::Korvo::DungeonConfigData d = NoBoss();
    d.RoomWidth = 12;
    d.RoomHeight = 12;
    d.CorridorLengthMin = 2;
    d.CorridorLengthMax = 5;
    d.CorridorWidth = 2;
    d.CriticalPathDepth = 7;
    d.ExtendedPathDepth = 4;
    d.EnemyCount = 14;
    d.ObjectCount = 9;
    return d;
}

// A boss block one cell high and five wide (an even width of 4 is raised to 5), with wide
// corridors: the shapes without a table name appear here.
inline vm::Korvo::DungeonConfigData FlatBossWideCorridor() {
    vm::Korvo::DungeonConfigData d = WideCorridor();
    d.BossCount = 1;
    d.BossSpacing = 0;
    d.BossRoomScaleX = 4;
    d.BossRoomScaleY = 1;
    d.BossRoomCorridorLength = 3;
    return d;
}

} // namespace sample_rows
