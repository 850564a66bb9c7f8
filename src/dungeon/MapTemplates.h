#pragma once

#include <string>

namespace engine {
class Templates;
}

namespace vm {

// The template paths of the map objects the grid and the level build place.
namespace MapTemplatePaths {
inline constexpr const char* Door = "MapObject/Door/Door01";
inline constexpr const char* TreasureBox = "Character/MapItem/TreasureBox";
inline constexpr const char* ChestMonster = "Character/Mimic";
inline constexpr const char* WarFog = "Character/MapItem/WarFog";
inline constexpr const char* Trap = "Character/MapItem/Trap";
// The marker of a tile within a skill's range.
inline constexpr const char* SkillRange = "Map/SkillRange";
} // namespace MapTemplatePaths

// The physics layer of the floor, which taps are cast against.
inline constexpr const char* GroundLayer = "Ground";

// "Map/{mapType}/Floor/Floor{n}".
std::string FloorPiecePath(const std::string& mapType, int n);
// "Map/{mapType}/Dungeon{wallType:00}".
std::string WallPiecePath(const std::string& mapType, int wallType);

// Registers the templates of the level grid and its map objects: the floor pieces
// ("Map/{MapType}/Floor/Floor{n}") and wall pieces ("Map/{MapType}/Dungeon{t:00}") of every map
// type that the looks have, the boss-lock door, the treasure box, the chest monster, and the
// war-fog and trap zones (which take no tile of their own, so that they can share a room's
// centre with whatever stands there). Each
// carries the look of its path, so the looks must be loaded; register these before the
// look-only templates (Looks::RegisterTemplates), which fill only paths that have none.
void RegisterMapTemplates(engine::Templates& templates);

} // namespace vm
