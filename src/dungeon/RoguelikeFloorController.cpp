/*
 * Dresses a floor piece once: pieces without decorations drop their frame hooks in Awake, the
 * others roll for a single decoration in Start and drop theirs afterwards.
 */
#include "dungeon/RoguelikeFloorController.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "foundation/Utils.h"

namespace vm {

void RoguelikeFloorController::Awake() {
    // A bare piece has nothing to do at its start, and a level has thousands of them.
    if (decorations.empty()) {
        SkipFrameHooks();
    }
}

void RoguelikeFloorController::Start() {
    engine::IRandomSource& looks = engine::LooksRandom::Source();
    // The empty check comes first, so a bare list draws nothing from the looks stream and the
    // index range below is never empty.
    if (!decorations.empty() && Utils::TakeChance(10, 100, looks)) {
        const auto& path = decorations[static_cast<std::size_t>(
            looks.Range(0, static_cast<int>(decorations.size())))];
        engine::GameObject& decoration = engine::Instantiate(path, &transform());
        float sx = looks.Range(1.0f, 3.0f);
        float sz = looks.Range(1.0f, 3.0f);
        decoration.transform().SetLocalScale({sx, 1, sz});
        decoration.transform().SetLocalRotation(
            engine::Quaternion::Euler(0, static_cast<float>(looks.Range(0, 360)), 0));
        decoration.isStatic = true;
    }
    SkipFrameHooks();
}

} // namespace vm
