#pragma once

// What the item windows and the item handlers need of the battle scene's turn loop: whether the
// player may act, a skill's target choice, and the end of the turn an item use takes. The turn
// loop implements every method; the windows find it as the scene object ObjectName, and in
// town there is none.

#include "engine/Object.h"
#include "engine/Promise.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace vm {

class IMiniMapSwitches;
class PathNode;
class SkillData;

class IItemTurnLoop {
public:
    // The scene object that carries the turn loop.
    static constexpr const char* ObjectName = "DungeonManager";

    // What ended the player's turn.
    enum class EndTurnAction : int { None = 0, Skip = 1, Inventroy = 2, Attack = 3, Move = 4 };

    virtual ~IItemTurnLoop() = default;

    // The player may act now: its turn, no action of its own under way, alive, and its
    // weapons in hand (not half drawn).
    virtual bool ReadyForInput() const = 0;
    virtual bool playerTurn() const = 0;
    // The player's scene object, or none.
    virtual engine::GameObject* player() const = 0;
    // A status forbids the player's attacks.
    virtual bool skipAttack() const = 0;

    // A target choice for a skill: settles with the chosen tile, rejected when it is refused.
    virtual engine::Promise<engine::Handle<PathNode>>
    ShowSkillGrid(const std::shared_ptr<SkillData>& data) = 0;
    virtual bool IsGridShown() const = 0;
    virtual void ClearSkillSelection(bool isCancel) = 0;
    // Starts the player's attack with its selected skill on `tile`.
    virtual void AttackEnemy(PathNode& tile) = 0;

    // Ends the player's turn for `action` and runs the NPC turn.
    virtual engine::Promise<void> EndTurn(EndTurnAction action) = 0;

    // The mini-maps a map item opens.
    virtual IMiniMapSwitches& MiniMapSwitches() = 0;
};

} // namespace vm
