#pragma once

// Stand-ins for parts of the battle scene that other work brings, each to go when its part is
// there: the camera's follow and tap until the battle camera's controller, a status line until
// the HUD, templates for the level's breakable things until theirs are made, and plain skill and
// status classes for the classes whose families are not in the game yet.

#include "actors/CharacterTemplates.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/ClassRegistry.h"

#include <string>

namespace engine {
class Engine;
class GameObject;
class Templates;
} // namespace engine

namespace vm {

struct DungeonData;
class DataManager;
class DungeonManager;
class ISkill;
class IStatus;

namespace standin {

// Follows the player from above, zooms with the wheel and turns a click on the map (not on the
// interface) into the tile selection of the turn loop.
class BattleCamera : public engine::Component {
public:
    static constexpr float Height = 20;
    engine::Handle<DungeonManager> dungeonManager;

    void LateUpdate() override;
};

// The floor, HP, MP and turn in a line at the top and the keys at the bottom, while "GUI" holds
// no HUD.
void AddStatusLine(engine::Engine& engine, engine::GameObject& owner, DungeonManager& manager,
                   engine::GameObject& gui, float uiScale, const DataManager* database,
                   const DungeonData& run);

// The breakable things of a level (urns, crates, coffins) whose own templates are not made yet:
// a character of its own kind that takes its tile and breaks, drawn as a box with the thing's
// initial so that nothing on the map stands there unseen.
void RegisterStandInTemplates(engine::Templates& templates, const DataManager& database,
                              const CharacterParts& parts);

// The game's classes, with a plain one for every known class not registered yet.
const ClassRegistry<ISkill>& SkillClasses();
const ClassRegistry<IStatus>& StatusClasses();

} // namespace standin

} // namespace vm
