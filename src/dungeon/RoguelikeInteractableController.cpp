/*
 * Supplies an Interact that completes at once and advances the timer of waits every frame.
 */
#include "dungeon/RoguelikeInteractableController.h"

#include "engine/Time.h"

namespace vm {

engine::Promise<void> RoguelikeInteractableController::Interact(engine::GameObject& /*source*/) {
    return engine::Promise<void>::Resolved();
}

void RoguelikeInteractableController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

} // namespace vm
