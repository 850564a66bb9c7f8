#pragma once

// What a character's components need of one another that the character controller and the
// attack controller hold: whether the character is dead (and its death), what its statuses
// forbid, how far a tile is, and a channelling broken off. Those controllers implement every
// method; the components find them on their own object.

#include "engine/Promise.h"

namespace vm {

class PathNode;

// The character's root component, the character controller.
class ICharacterState {
public:
    virtual ~ICharacterState() = default;
    virtual bool IsDead() const = 0;
    // The character dies (from a reload: as it was saved, without its death's show).
    virtual engine::Promise<void> Dead(bool fromReload) = 0;
    // A status forbids the character's attacks, or its moves.
    virtual bool skipAttack() const = 0;
    virtual bool skipMove() const = 0;
    // Steps from the character's tile to that tile.
    virtual int DistanceBetween(const PathNode& otherPathNode) const = 0;
};

// The character's attack controller.
class IChannelingAttack {
public:
    virtual ~IChannelingAttack() = default;
    // The channelled skill under way, if any, stops.
    virtual void InterruptChanneling() = 0;
};

} // namespace vm
