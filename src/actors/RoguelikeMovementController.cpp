/*
 * Moves a grid character one tile at a time and keeps three records of its place in step: the
 * index saved in its ability data, the object lists of the tiles, and the tile stored on its map
 * object. The direction calls go through Move, which looks up the neighbour of the saved index,
 * and MoveToNode, which either enters that tile through SetIndex or rejects with a code. SetIndex
 * changes the records at once and lets the visible slide catch up, so its promise does not wait
 * for the slide. Update drives the timer that ends the walking pose.
 */
#include "actors/RoguelikeMovementController.h"

#include "actors/CharacterSeams.h"
#include "actors/CombatSeams.h"
#include "actors/MapObjectInterpolateController.h"
#include "actors/RoguelikeAbilityController.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/MovementException.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/Global.h"

namespace vm {

namespace {

// A refusal is a rejected promise, not a thrown exception, so callers handle it in their Catch
// along with the tile it carries.
engine::Promise<void> Refuse(MovementExceptionCode code, PathNode* node) {
    return engine::Promise<void>::Rejected(MovementException(code, node));
}

} // namespace

void RoguelikeMovementController::Awake() {
    characterController = GetComponent<ICharacterState>();
    interpolateController = GetComponent<MapObjectInterpolateController>();
    mapObject = GetComponent<MapObject>();
    abilityController = GetComponent<RoguelikeAbilityController>();
    // The map sits on another object and is looked up by name. If it is not found the handle is
    // left as it was, and with an empty handle each step is refused as WALL.
    if (engine::GameObject* map = engine::Find(RoguelikeMapController::ObjectName)) {
        mapController = map->GetComponent<RoguelikeMapController>();
    }
}

void RoguelikeMovementController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

// Without ability data this falls back to a default GridIndex, so callers get a value in either
// case.
GridIndex RoguelikeMovementController::index() const {
    RoguelikeAbilityController* ability = abilityController.Get();
    return ability != nullptr && ability->ability() != nullptr ? ability->ability()->GetIndex()
                                                               : GridIndex{};
}

// Writes only the saved position; the tile lists and the map object's tile stay as they are.
// SetIndex is the call that changes all three together.
void RoguelikeMovementController::SetSavedIndex(GridIndex value) {
    if (RoguelikeAbilityController* ability = abilityController.Get()) {
        if (ability->ability() != nullptr) {
            ability->ability()->SetIndex(value);
        }
    }
}

// Read from the map object, not worked out from the saved index. It is null until a tile has been
// assigned.
PathNode* RoguelikeMovementController::currentNode() const {
    MapObject* map = mapObject.Get();
    return map != nullptr ? map->pathNode.Get() : nullptr;
}

engine::Promise<void> RoguelikeMovementController::SetIndex(GridIndex inIndex, bool animated,
                                                            float animationSpeed,
                                                            float preferredDuration) {
    RoguelikeMapController* map = mapController.Get();
    PathNode* node = map != nullptr ? map->PathNodeIndex(inIndex) : nullptr;
    if (node == nullptr) {
        return Refuse(MovementExceptionCode::WALL, nullptr);
    }
    PathNode* old = currentNode();
    // This comes before the room check, so placing a character on the tile it already holds
    // succeeds whatever room that tile reports.
    if (node->IsSamePos(old)) {
        return engine::Promise<void>::Resolved();
    }
    // Nothing has been changed up to here, so a refused step leaves the character registered on
    // its old tile.
    if (!node->IsAvailableSpace()) {
        return Refuse(MovementExceptionCode::CHARACTER, node);
    }
    // The three records change together before any animation starts, so the grid already shows the
    // new tile while the model is still sliding. The old tile is absent on a first placement.
    SetSavedIndex(inIndex);
    if (old != nullptr) {
        old->RemoveMapObject(gameObject());
    }
    node->AddMapObject(gameObject());
    if (MapObject* own = mapObject.Get()) {
        own->pathNode = node;
    }
    const engine::Vector3 target = map->FindIndexPosition(inIndex);
    if (!animated) {
        transform().SetPosition(target);
        return engine::Promise<void>::Resolved();
    }
    float duration = preferredDuration;
    // A duration of 0 means "work it out". The distance is multiplied by MovementSpeed, which
    // therefore acts as seconds per unit: with a factor of 0.25, a slide of 2 units would take 0.5
    // s.
    if (duration == 0) {
        duration =
            engine::Vector3::Distance(transform().position(), target) * Global::MovementSpeed;
    }
    if (auto* looks = GetComponent<ICharacterAnimation>()) {
        looks->Walk(animationSpeed);
    }
    StartStopRoutine(duration);
    // The slide runs on its own. Its failure is swallowed because the grid has already changed,
    // and the caller gets a resolved promise at once.
    SetMoveTo(target, duration).Catch([](const std::exception_ptr&) {});
    return engine::Promise<void>::Resolved();
}

void RoguelikeMovementController::StartStopRoutine(float duration) {
    // Each call makes the earlier timers stale. If a second step starts before the first timer
    // fires, that timer finds generation 2 instead of its own 1 and leaves the walking pose alone.
    const int generation = ++stopGeneration_;
    engine::Handle<RoguelikeMovementController> self = this;
    // The extra 0.05 s lets the slide finish before the pose ends.
    promiseTimer.WaitFor(duration + 0.05f).Then([self, generation]() {
        RoguelikeMovementController* me = self.Get();
        if (me == nullptr || me->stopGeneration_ != generation) {
            return;
        }
        if (auto* looks = me->GetComponent<ICharacterAnimation>()) {
            looks->StopMove();
        }
    });
}

engine::Promise<void> RoguelikeMovementController::MoveToNode(PathNode* node) {
    if (node == nullptr) {
        return Refuse(MovementExceptionCode::WALL, nullptr);
    }
    // The occupant is told to die before the tile is tested below, and the step does not wait for
    // its promise. This happens even if skipMove then forbids the step.
    if (node->IsStepOnAndDestory()) {
        if (engine::GameObject* occupant = node->occupiedObject()) {
            if (auto* breakable = occupant->GetComponent<MapObjectController>()) {
                breakable->Dead(false).Catch([](const std::exception_ptr&) {});
            }
        }
    }
    // A character without a state component is bound by neither restriction.
    ICharacterState* root = characterController.Get();
    const bool mayMove = root == nullptr || !root->skipMove();
    const bool mayAttack = root == nullptr || !root->skipAttack();
    if (node->IsWalkable() && mayMove) {
        // The duration of 0 makes SetIndex derive the time from the distance.
        return SetIndex(node->Index(), true, 6, 0);
    }
    // The order of the tests decides the code when a tile fits several. With skipAttack set, an
    // attackable tile falls through to ITEM if it is interactable and to WALL otherwise.
    if (node->IsAttackable() && mayAttack) {
        return Refuse(MovementExceptionCode::CHARACTER, node);
    }
    if (node->IsInteractable()) {
        return Refuse(MovementExceptionCode::ITEM, node);
    }
    return Refuse(MovementExceptionCode::WALL, node);
}

// Starts from the saved index, not from currentNode. NONE and a missing map both give null, which
// MoveToNode turns into a WALL refusal.
PathNode* RoguelikeMovementController::Neighbour(MoveDirection direction) const {
    RoguelikeMapController* map = mapController.Get();
    if (map == nullptr) {
        return nullptr;
    }
    const GridIndex at = index();
    switch (direction) {
    case MoveDirection::UP:
        return map->IndexUp(at);
    case MoveDirection::UP_LEFT:
        return map->IndexUpLeft(at);
    case MoveDirection::UP_RIGHT:
        return map->IndexUpRight(at);
    case MoveDirection::LEFT:
        return map->IndexLeft(at);
    case MoveDirection::RIGHT:
        return map->IndexRight(at);
    case MoveDirection::DOWN:
        return map->IndexDown(at);
    case MoveDirection::DOWN_LEFT:
        return map->IndexDownLeft(at);
    case MoveDirection::DOWN_RIGHT:
        return map->IndexDownRight(at);
    case MoveDirection::NONE:
        break;
    }
    return nullptr;
}

engine::Promise<void> RoguelikeMovementController::Move(MoveDirection direction) {
    return MoveToNode(Neighbour(direction));
}

engine::Promise<void> RoguelikeMovementController::MoveLeft() {
    return Move(MoveDirection::LEFT);
}
engine::Promise<void> RoguelikeMovementController::MoveRight() {
    return Move(MoveDirection::RIGHT);
}
engine::Promise<void> RoguelikeMovementController::MoveUp() {
    return Move(MoveDirection::UP);
}
engine::Promise<void> RoguelikeMovementController::MoveDown() {
    return Move(MoveDirection::DOWN);
}
engine::Promise<void> RoguelikeMovementController::MoveUpLeft() {
    return Move(MoveDirection::UP_LEFT);
}
engine::Promise<void> RoguelikeMovementController::MoveUpRight() {
    return Move(MoveDirection::UP_RIGHT);
}
engine::Promise<void> RoguelikeMovementController::MoveDownLeft() {
    return Move(MoveDirection::DOWN_LEFT);
}
engine::Promise<void> RoguelikeMovementController::MoveDownRight() {
    return Move(MoveDirection::DOWN_RIGHT);
}

// Ends only the walking pose; a slide under way and a pending stop timer carry on.
engine::Promise<void> RoguelikeMovementController::StopMove() {
    if (auto* looks = GetComponent<ICharacterAnimation>()) {
        looks->StopMove();
    }
    return engine::Promise<void>::Resolved();
}

// The result has all eight keys even when no map is found, so callers must test the values and not
// the presence of a key.
std::map<RoguelikeMovementController::MoveDirection, PathNode*>
RoguelikeMovementController::GetNearByNodes() const {
    std::map<MoveDirection, PathNode*> nodes;
    for (MoveDirection direction :
         {MoveDirection::UP, MoveDirection::UP_LEFT, MoveDirection::UP_RIGHT, MoveDirection::LEFT,
          MoveDirection::RIGHT, MoveDirection::DOWN, MoveDirection::DOWN_LEFT,
          MoveDirection::DOWN_RIGHT}) {
        nodes[direction] = Neighbour(direction);
    }
    return nodes;
}

// Without an interpolator this resolves at once, so a chain waiting on the turn still goes on.
engine::Promise<void> RoguelikeMovementController::SetLookAt(engine::Vector3 pos) {
    MapObjectInterpolateController* turn = interpolateController.Get();
    return turn != nullptr ? turn->SetLookAt(pos) : engine::Promise<void>::Resolved();
}

// Without an interpolator the promise resolves and the transform stays where it is.
engine::Promise<void> RoguelikeMovementController::SetMoveTo(engine::Vector3 pos, float duration) {
    MapObjectInterpolateController* slide = interpolateController.Get();
    return slide != nullptr ? slide->SetMoveTo(pos, duration) : engine::Promise<void>::Resolved();
}

} // namespace vm
