#pragma once

// The largest values a level row may give its generation parameters. Each lies well above what
// the content uses, and together they keep every level the generator can be asked for within its
// search budget and a few megabytes, and every product and sum of them inside a 32-bit int.
// The check of a level row and the reader of a saved level both hold input to these.

namespace vm::Korvo {

// A room's width or height in tiles (content: 11 to 13).
inline constexpr int MaxRoomSide = 200;
// Cells of the room grid along each side; a path or block never leaves it.
inline constexpr int RoomGridSize = 100;
// Deepest path the room grid holds: every path starts at its centre cell.
inline constexpr int MaxPathDepth = 48;
// Tiles of a whole level, width times height (content's largest is about 130,000).
inline constexpr int MaxLevelTiles = 1 << 20;
// Monsters, corner objects and special monsters asked of one level (content: at most 16).
inline constexpr int MaxPlacementCount = 1000;
// Bosses of one boss room (content: at most 3).
inline constexpr int MaxBossCount = 16;
// Chances in percent.
inline constexpr int MaxRate = 100;
// The first level of a level row, 1-based (content: 1 to 101).
inline constexpr int MaxLevel = 100000;
// The deepest 0-based floor a run, a checkpoint or a command line may name. Floors have no last
// one; this lies far below any a player reaches and keeps a floor's sums (the next floor, the
// HUD's number) far inside int.
inline constexpr int MaxDungeonLevel = 1000000;
// The turns a run may have counted: its counter goes up by one a turn, far from the end of int.
inline constexpr int MaxTurns = 1000000000;

} // namespace vm::Korvo
