#pragma once

#include "dungeon/DungeonConfigData.h"
#include "dungeon/LevelBounds.h"

#include <optional>
#include <string>

namespace vm::Korvo {

// The width of the boss block in cells: an even width has no middle column for the corridors,
// so it is raised by one.
int OddBossRoomScaleX(int bossRoomScaleX);

// A rule of a level row that the row breaks: the field at fault and the rule in words.
struct GeometryProblem {
    std::string field;
    std::string rule;
};

// The rule of the generation parameters that a level row breaks, or none when the generator
// can build a sound level from them.
std::optional<GeometryProblem> CheckGenerationParameters(const DungeonConfigData& data);

// The generation parameters, plus the tables the placements draw from: enemies (monsters,
// treasure contents and war fogs), corner items and bosses (taken by position).
std::optional<GeometryProblem> CheckLevelGeometry(const DungeonConfigData& data, int enemyTableSize,
                                                  int cornerItemTableSize, int bossTableSize);

} // namespace vm::Korvo
