#pragma once

#include "engine/Component.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

namespace engine {
class GameObject;
}

namespace vm {

// The base of what the player can interact with: treasure boxes open, chest monsters wake.
// The interaction skill calls Interact on the occupant of the tile it is used on.
class RoguelikeInteractableController : public engine::Component {
public:
    // Advanced by the scaled frame time, so slow motion slows its waits.
    engine::PromiseTimer promiseTimer;
    bool validForInteract = true;

    // `source` is the character that interacts.
    virtual engine::Promise<void> Interact(engine::GameObject& source);
    virtual void StartTurn() {}
    virtual void EndTurn() {}

    void Update() override;
};

} // namespace vm
