#pragma once

#include "engine/ui/Theme.h"

#include <functional>
#include <memory>

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

namespace vm {

// The game's four scenes under their names and numbers: the start screen, the town, the battle
// scene (built by `battleScene`) and the loading scene between them. Every scene but the
// loading scene carries the local services' windows and the notice of a failed save.
void RegisterGameScenes(engine::Engine& engine,
                        const std::shared_ptr<const engine::ui::Theme>& theme,
                        std::function<void(engine::Engine&)> battleScene);

// A scene's camera and its screen canvas "GUI".
engine::ui::RectTransform& SceneCanvas(engine::Engine& engine);

} // namespace vm
