/*
 * Opens a door once the enemies of its type are gone, checked at start and again on each of its
 * turns.
 */
#include "dungeon/DoorController.h"

#include "dungeon/MapSeams.h"
#include "dungeon/PathNode.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"

namespace vm {

void DoorController::Start() {
    MapObjectController::Start();
    CheckOpen();
}

engine::Promise<void> DoorController::StartTurn() {
    CheckOpen();
    return engine::Promise<void>::Resolved();
}

void DoorController::CheckOpen() {
    if (!isValid) {
        return;
    }
    engine::GameObject* manager = dungeonManager.Get();
    auto* counter = manager != nullptr ? manager->GetComponent<IEnemyCounter>() : nullptr;
    if (counter == nullptr || counter->GetNumberOfAliveEnemies(type) != 0) {
        return;
    }
    // Cleared before the rest, so a later turn returns at once and neither frees the tile nor
    // starts the routine a second time.
    isValid = false;
    MapObject* own = mapObject.Get();
    if (PathNode* tile = own != nullptr ? own->pathNode.Get() : nullptr) {
        tile->RemoveMapObject(gameObject());
    }
    for (auto* particles : GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particles->loop = false;
    }
    StartRoutine("_RemoveDoor", RemoveLater());
}

engine::Routine DoorController::RemoveLater() {
    co_await engine::WaitForSeconds{RemoveDelay};
    // The routine only raises this flag; it does not destroy the door itself.
    NeedDestory = true;
}

} // namespace vm
