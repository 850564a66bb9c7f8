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
    if (!decorations.empty() && Utils::TakeChance(10, 100)) {
        const auto& path = decorations[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(decorations.size())))];
        engine::GameObject& decoration = engine::Instantiate(path, &transform());
        float sx = engine::Random::Range(1.0f, 3.0f);
        float sz = engine::Random::Range(1.0f, 3.0f);
        decoration.transform().SetLocalScale({sx, 1, sz});
        decoration.transform().SetLocalRotation(
            engine::Quaternion::Euler(0, static_cast<float>(engine::Random::Range(0, 360)), 0));
        decoration.isStatic = true;
    }
    SkipFrameHooks();
}

} // namespace vm
