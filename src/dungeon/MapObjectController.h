#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"

namespace engine {
class GameObject;
}

namespace vm {

class MapObject;
class RoguelikeInteractableController;

// The base of everything that takes part in the NPC turn: characters, boss-lock doors and skill
// triggers. The turn loop calls StartTurn on every member of a group, then Action, then
// EndTurn, each time waiting for all of them; a member's promise resolves when it has done its
// part.
class MapObjectController : public engine::Component {
public:
    // The object is to leave the level: the turn loop takes it out of its group and fades it.
    bool NeedDestory = false;
    engine::Handle<MapObject> mapObject;
    // The scene object "DungeonManager" (none outside the battle scene).
    engine::Handle<engine::GameObject> dungeonManager;
    engine::Handle<RoguelikeInteractableController> interactableController;

    // Finds the siblings and the battle-scene controller; subclasses call it first.
    void Awake() override;
    // Subclasses call it first.
    void Start() override {}

    virtual engine::Promise<void> Dead(bool fromReload);
    virtual bool IsDead() const { return _IsDead; }
    // A living member's AI plans its act; the interactable part takes its turn start.
    virtual engine::Promise<void> StartTurn();
    virtual engine::Promise<void> EndTurn();

    // The planned act of the AI, if any and alive. A failed act still counts as done.
    engine::Promise<void> Action();

protected:
    bool _IsDead = false;
};

} // namespace vm
