#pragma once

#include "actors/MapObjectInterpolateController.h"
#include "engine/PromiseTimer.h"

namespace vm {

// Turns a character toward a point and slides it there on the tweening library.
class RoguelikeInterpolateController : public MapObjectInterpolateController {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    RoguelikeInterpolateController() {
        UpdateOnlyAdvances<RoguelikeInterpolateController>(promiseTimer);
    }
    engine::PromiseTimer promiseTimer;
    float rotationDuration = 0.1f;

    void Update() override;
    engine::Promise<void> SetLookAt(engine::Vector3 pos) override;
    engine::Promise<void> SetMoveTo(engine::Vector3 pos, float duration) override;

private:
    void TurnToward(engine::Vector3 pos);
};

} // namespace vm
