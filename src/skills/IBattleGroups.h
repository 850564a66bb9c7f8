#pragma once

#include "dungeon/GridIndex.h"

#include <memory>
#include <string_view>

namespace engine {
class GameObject;
}

namespace vm {

class EnemyData;

// The groups of the turn loop as the placing skills fill them (the battle-scene controller on
// the object "DungeonManager"): whatever a skill puts on the grid acts from then on.
class IBattleGroups {
public:
    virtual ~IBattleGroups() = default;
    virtual void AddEnemy(engine::GameObject* obj) = 0;
    virtual void AddMapObject(engine::GameObject* obj) = 0;
    virtual void AddSummon(engine::GameObject* obj) = 0;
    // The first living summon of that name, or none.
    virtual engine::GameObject* FindSummon(std::string_view name) const = 0;
    // Creates the character on the tile; Enemy and Boss kinds join the enemies, others the
    // map objects.
    virtual engine::GameObject* CreateEnemy(const std::shared_ptr<EnemyData>& data,
                                            GridIndex index) = 0;
    // A breakable that bursts leaves every group at once, so that no phase waits on it.
    virtual void LeaveTurnGroups(engine::GameObject& obj) = 0;
};

} // namespace vm
