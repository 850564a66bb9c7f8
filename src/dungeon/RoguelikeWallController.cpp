/*
 * Dresses a wall piece once as it wakes, first its colour and then its decorations, with every
 * choice drawn from the looks random source.
 */
#include "dungeon/RoguelikeWallController.h"

#include "engine/Engine.h"
#include "engine/Look.h"
#include "engine/Random.h"

namespace vm {

void RoguelikeWallController::Awake() {
    engine::IRandomSource& looks = engine::LooksRandom::Source();
    engine::GameObject* target = wall.Get();
    if (target == nullptr) {
        target = &gameObject();
    }
    if (!wallMaterials.empty()) {
        const engine::Color colour = wallMaterials[static_cast<std::size_t>(
            looks.Range(0, static_cast<int>(wallMaterials.size())))];
        if (auto* look = target->GetComponent<engine::Look>()) {
            look->fillColor = colour;
        }
    }
    if (decorations.empty()) {
        return;
    }
    // The bound is drawn afresh before each pass: the first decoration needs a 1 or a 2, the
    // second a 2, and no third can follow, since Range leaves out its upper end.
    for (int added = 0; added < looks.Range(0, 3); ++added) {
        const auto& path = decorations[static_cast<std::size_t>(
            looks.Range(0, static_cast<int>(decorations.size())))];
        engine::GameObject& decoration = engine::Instantiate(path, &transform());
        decoration.isStatic = true;
        decoration.transform().SetRotation(target->transform().rotation());
    }
}

} // namespace vm
