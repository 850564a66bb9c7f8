#pragma once

// What the AIs need of parts of the battle scene built elsewhere: the colour of a character's
// own HP bar, and the battle-scene controller's placing of objects, effects and enemies, its
// record of how the player's turn ended and its way back to town. A scene without one of them
// simply skips that part.

#include "dungeon/GridIndex.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace vm {

class EnemyData;
struct CharacterDynamicData;

// The character's in-world bars.
class IEnemyColorBar {
public:
    virtual ~IEnemyColorBar() = default;
    // The HP bar takes the colour of an enemy.
    virtual void SetEnemyColor() = 0;
};

// The battle-scene controller (the object "DungeonManager"), as the map-object AIs use it.
class IDungeonPlacement {
public:
    virtual ~IDungeonPlacement() = default;
    // An object of that data on the tile that takes no tile of its own (a falling rock).
    virtual engine::GameObject* CreateNonOccupiedMapObject(const std::shared_ptr<EnemyData>& data,
                                                           GridIndex index) = 0;
    // A pooled effect shown on the tile.
    virtual void CreateEffect(const std::string& path, GridIndex index) = 0;
    // The enemy of the saved record, on the record's tile; none when it cannot be made.
    virtual engine::GameObject*
    CreateEnemy(const std::shared_ptr<CharacterDynamicData>& record) = 0;
    // The player's turn that just ended was a step.
    virtual bool PlayerEndedTurnWithMove() const = 0;
    // The object whose tile leads back to town.
    virtual void SetTownObject(engine::GameObject* object) = 0;
};

} // namespace vm
