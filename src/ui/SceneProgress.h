#pragma once

#include <functional>
#include <memory>

namespace engine {
class AsyncOperation;
class Component;
} // namespace engine

namespace vm {

// Follows a scene load held back at activation: each frame the bar shows `from` plus the load's
// progress over the rest of the bar; once the load reaches 0.9 the bar is full and the scene
// may take over. Runs as a routine of `owner` until the load is done.
void FollowSceneLoad(engine::Component& owner, std::shared_ptr<engine::AsyncOperation> load,
                     float from, std::function<void(float)> setBar);

} // namespace vm
