#pragma once

#include "actors/MoveDirection.h"
#include "dungeon/GridIndex.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

#include <map>

namespace vm {

class MapObject;
class MapObjectInterpolateController;
class PathNode;
class RoguelikeAbilityController;
class ICharacterState;
class RoguelikeMapController;

// A character's place on the grid and its one-tile steps. A refused step is a
// MovementException whose code tells the caller what to do instead: WALL gives the input back,
// CHARACTER attacks the tile, ITEM interacts with it.
class RoguelikeMovementController : public engine::Component {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    RoguelikeMovementController() { UpdateOnlyAdvances<RoguelikeMovementController>(promiseTimer); }
    using MoveDirection = vm::MoveDirection;

    engine::Handle<ICharacterState> characterController;
    engine::Handle<MapObjectInterpolateController> interpolateController;
    engine::Handle<MapObject> mapObject;
    engine::Handle<RoguelikeAbilityController> abilityController;
    engine::Handle<RoguelikeMapController> mapController;
    engine::PromiseTimer promiseTimer;

    void Awake() override;
    void Update() override;

    // The saved position.
    GridIndex index() const;
    void SetSavedIndex(GridIndex value);
    PathNode* currentNode() const;
    PathNode* GetCurrentNode() const { return currentNode(); }

    // Places the character on the tile at inIndex; a tile without room is refused with
    // CHARACTER, an index off the grid with WALL.
    engine::Promise<void> SetIndex(GridIndex inIndex, bool animated, float animationSpeed,
                                   float preferredDuration);
    // One step onto `node` (none: beyond the grid's edge, refused with WALL).
    engine::Promise<void> MoveToNode(PathNode* node);
    engine::Promise<void> MoveLeft();
    engine::Promise<void> MoveRight();
    engine::Promise<void> MoveUp();
    engine::Promise<void> MoveDown();
    engine::Promise<void> MoveUpLeft();
    engine::Promise<void> MoveUpRight();
    engine::Promise<void> MoveDownLeft();
    engine::Promise<void> MoveDownRight();
    engine::Promise<void> Move(MoveDirection direction);
    engine::Promise<void> StopMove();
    // The eight neighbours; a side beyond the grid's edge maps to none.
    std::map<MoveDirection, PathNode*> GetNearByNodes() const;
    engine::Promise<void> SetLookAt(engine::Vector3 pos);
    engine::Promise<void> SetMoveTo(engine::Vector3 pos, float duration);

private:
    PathNode* Neighbour(MoveDirection direction) const;
    // The walking state ends a moment after the last slide, however many steps came quickly.
    void StartStopRoutine(float duration);

    int stopGeneration_ = 0;
};

} // namespace vm
