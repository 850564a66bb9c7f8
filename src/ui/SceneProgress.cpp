#include "ui/SceneProgress.h"

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace vm {

namespace {

engine::Routine Follow(std::shared_ptr<engine::AsyncOperation> load, float from,
                       std::function<void(float)> setBar) {
    while (!load->isDone) {
        if (load->progress < 0.9f) {
            setBar(from + load->progress * (1 - from));
        } else {
            setBar(1);
            load->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
}

} // namespace

void FollowSceneLoad(engine::Component& owner, std::shared_ptr<engine::AsyncOperation> load,
                     float from, std::function<void(float)> setBar) {
    load->allowSceneActivation = false;
    owner.StartRoutine("SceneLoad", Follow(std::move(load), from, std::move(setBar)));
}

} // namespace vm
