#pragma once

#include "dungeon/RoguelikeInteractableController.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

namespace vm {

// A treasure box: opened once, its lid swings open and it lies down as a body on the opener's
// tile, so that its drops are the opener's loot.
class TreasureBoxInteraction : public RoguelikeInteractableController {
public:
    // The lid; set on the template.
    engine::Handle<engine::GameObject> top;
    engine::Handle<engine::AudioSource> audioSource;

    // Resolves 1 s after the box opens; at once when it is open already.
    engine::Promise<void> Interact(engine::GameObject& source) override;
};

} // namespace vm
