#pragma once

namespace engine {
class GameObject;
}

namespace vm {

class PlayerData;

// How the inventory and bank windows find the player: the battle scene's dungeon manager in a
// run, the town's player-data object in town.
class IPlayData {
public:
    virtual ~IPlayData() = default;
    // The player's scene object, which carries the character components.
    virtual engine::GameObject* player() const = 0;
    virtual PlayerData* playerData() const = 0;
};

} // namespace vm
