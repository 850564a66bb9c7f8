#pragma once

#include "dungeon/RoguelikeInteractableController.h"

namespace vm {

// A chest that is a monster: an interaction (or a hit, through its AI) wakes it, once, and from
// then on it is a character fighting on the enemies' side.
class ChestMonsterInteraction : public RoguelikeInteractableController {
public:
    engine::Promise<void> Interact(engine::GameObject& source) override;
    // It becomes a character, no longer interactable, and shows its bars.
    void Activate();
};

} // namespace vm
