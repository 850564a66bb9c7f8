#pragma once

#include "engine/Component.h"

#include <functional>
#include <memory>

namespace engine {
class AsyncOperation;
} // namespace engine

namespace vm {

// Follows a scene load held back at activation: each frame the bar shows `from` plus the load's
// progress over the rest of the bar; once the load reaches 0.9 the bar is full and the scene
// may take over. Lives beside the scene's controller until the load is done.
class SceneLoadFollower final : public engine::Component {
public:
    std::shared_ptr<engine::AsyncOperation> load;
    float from = 0;
    std::function<void(float)> setBar;

    void Update() override;
};

void FollowSceneLoad(engine::Component& owner, std::shared_ptr<engine::AsyncOperation> load,
                     float from, std::function<void(float)> setBar);

} // namespace vm
