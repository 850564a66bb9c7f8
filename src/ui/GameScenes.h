#pragma once

#include "engine/ui/Theme.h"

#include <memory>

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

namespace vm {

// The game's four scenes under their names and numbers: the start screen, the town, the battle
// scene and the loading scene between them, each built by its one builder. Every scene but the
// loading scene carries the local services' windows, the advert banner and the notice of a
// failed save.
void RegisterGameScenes(engine::Engine& engine,
                        const std::shared_ptr<const engine::ui::Theme>& theme);

// A scene's camera and its screen canvas "GUI".
engine::ui::RectTransform& SceneCanvas(engine::Engine& engine);

} // namespace vm
