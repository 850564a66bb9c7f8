#pragma once

// What the grid and the map objects need of the parts of the battle scene that are built on
// top of them: the characters, their AI, drops and bars, the battle camera and the battle-scene
// controller. Those components implement these; the grid only ever talks to them through here.

#include "data/ItemData.h"
#include "dungeon/MapObject.h"
#include "engine/Promise.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class PathNode;

// Marks the root component of a character (the character controller, itself a turn taker).
// A tile holds a live character when its occupant carries one that is not dead.
class ICharacterRoot {
public:
    virtual ~ICharacterRoot() = default;
};

// The planning and acting of a non-player character or an acting map object: Think chooses the
// act at the start of its turn, TakeAction runs it in the action phase.
class IEnemyAI {
public:
    virtual ~IEnemyAI() = default;
    virtual void Think() = 0;
    virtual engine::Promise<void> TakeAction() = 0;
};

// The items a body (a dead character, an opened chest) will drop: its tile's loot.
class IBodyDrops : public IDropHolder {
public:
    virtual const std::vector<std::shared_ptr<ItemData>>& DropItems() const = 0;
    // The item takes this body as its holder.
    virtual void AddDropItem(std::shared_ptr<ItemData> item) = 0;
};

// The in-world bars of a character, hidden while a chest monster sleeps.
class ICharacterBars {
public:
    virtual ~ICharacterBars() = default;
    virtual engine::GameObject* HPBarContainer() const = 0;
    virtual engine::GameObject* BreakBarContainer() const = 0;
};

// The battle camera's shake.
class ICameraShake {
public:
    virtual ~ICameraShake() = default;
    virtual void Shake(float duration) = 0;
};

// The battle camera's follow, on the scene's camera object.
class ICameraFollow {
public:
    virtual ~ICameraFollow() = default;
    virtual void SetCameraTarget(engine::GameObject* target) = 0;
};

// What the battle-scene controller (the object "DungeonManager") answers to the map objects.
class IEnemyCounter {
public:
    virtual ~IEnemyCounter() = default;
    // Members of the enemy group of that kind whose characters live.
    virtual int GetNumberOfAliveEnemies(MapObject::RoguelikeObjectType type) const = 0;
};

class IPlayerAttack {
public:
    virtual ~IPlayerAttack() = default;
    // The player's attack on (or interaction with) a tile; refused while the input is not ready.
    virtual void AttackEnemy(PathNode& tile) = 0;
};

class IPlayerHolder {
public:
    virtual ~IPlayerHolder() = default;
    virtual engine::GameObject* GetPlayer() const = 0;
};

} // namespace vm
