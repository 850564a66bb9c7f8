#pragma once

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// The alpha, input and pointer hits of a whole branch of the interface; nested groups multiply
// their alpha and any group that is not interactable or does not block stops its branch.
class CanvasGroup : public Component, public IFadeable {
public:
    CanvasGroup() { SkipFrameHooks(); }

    float alpha = 1;
    // Controls under the group take no input (they are shown as disabled).
    bool interactable = true;
    // The pointer hits nothing under the group: what is behind it gets the events.
    bool blocksRaycasts = true;
    // The group does not take its parents' groups into account.
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    // Shown and taking input, or the reverse (the window helpers of the game).
    void Enable() {
        interactable = true;
        blocksRaycasts = true;
    }
    void Disable() {
        interactable = false;
        blocksRaycasts = false;
    }
};

// What the groups above and at an object allow.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

} // namespace engine::ui
