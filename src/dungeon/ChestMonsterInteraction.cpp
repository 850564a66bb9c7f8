/*
 * Turns a chest into a fighting character on its first interaction; Activate clears the flag that
 * Interact tests, so later interactions resolve without doing anything.
 */
#include "dungeon/ChestMonsterInteraction.h"

#include "dungeon/MapObject.h"
#include "dungeon/MapSeams.h"
#include "engine/GameObject.h"

namespace vm {

engine::Promise<void> ChestMonsterInteraction::Interact(engine::GameObject& /*source*/) {
    if (validForInteract) {
        Activate();
    }
    return engine::Promise<void>::Resolved();
}

void ChestMonsterInteraction::Activate() {
    validForInteract = false;
    if (auto* mapObject = GetComponent<MapObject>()) {
        mapObject->isCharacter = true;
        mapObject->isInteractable = false;
    }
    // Either container may be null, so each is tested alone and a missing bar does not hide the
    // other.
    if (auto* bars = GetComponent<ICharacterBars>()) {
        for (engine::GameObject* bar : {bars->HPBarContainer(), bars->BreakBarContainer()}) {
            if (bar != nullptr) {
                bar->SetActive(true);
            }
        }
    }
}

} // namespace vm
