/*
 * Drives a loading bar from a scene load and holds the new scene back until the bar has been
 * filled.
 */
#include "ui/SceneProgress.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vm {

void SceneLoadFollower::Update() {
    if (!load || load->isDone) {
        return;
    }
    if (load->progress < 0.9f) {
        // With `from` 0.3 and progress 0.5 the bar stands at 0.65.
        setBar(from + load->progress * (1 - from));
    } else {
        setBar(1);
        load->allowSceneActivation = true;
    }
}

void FollowSceneLoad(engine::Component& owner, std::shared_ptr<engine::AsyncOperation> load,
                     float from, std::function<void(float)> setBar) {
    load->allowSceneActivation = false;
    // An existing follower is reused, so one component never has two driving its bar.
    auto* follower = owner.GetComponent<SceneLoadFollower>();
    if (follower == nullptr) {
        follower = &owner.gameObject().AddComponent<SceneLoadFollower>();
    }
    follower->load = std::move(load);
    follower->from = from;
    follower->setBar = std::move(setBar);
    // Sets the bar at once instead of waiting for the next frame.
    follower->Update();
}

} // namespace vm
