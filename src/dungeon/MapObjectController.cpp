/*
 * Gives turn takers their default behaviour. Awake caches the sibling components, StartTurn lets
 * the AI plan, Action carries the plan out, and the interactable part is told of both the start
 * and the end of the turn. Death silences the AI but not the interactable part.
 */
#include "dungeon/MapObjectController.h"

#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "dungeon/RoguelikeInteractableController.h"
#include "engine/Engine.h"

namespace vm {

void MapObjectController::Awake() {
    dungeonManager = engine::Find("DungeonManager");
    interactableController = GetComponent<RoguelikeInteractableController>();
    mapObject = GetComponent<MapObject>();
}

engine::Promise<void> MapObjectController::Dead(bool /*fromReload*/) {
    _IsDead = true;
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> MapObjectController::StartTurn() {
    if (!IsDead()) {
        if (auto* ai = GetComponent<IEnemyAI>()) {
            ai->Think();
        }
    }
    if (auto* interactable = interactableController.Get()) {
        interactable->StartTurn();
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> MapObjectController::EndTurn() {
    if (auto* interactable = interactableController.Get()) {
        interactable->EndTurn();
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> MapObjectController::Action() {
    auto* ai = IsDead() ? nullptr : GetComponent<IEnemyAI>();
    if (ai == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    // TakeAction can fail by throwing at once or by rejecting its promise later. Both end as a
    // resolved promise, so one failing member does not upset the turn loop's wait for its group.
    engine::Promise<void> act;
    try {
        act = ai->TakeAction();
    } catch (...) {
        return engine::Promise<void>::Resolved();
    }
    return act.Catch([](const std::exception_ptr&) {});
}

} // namespace vm
