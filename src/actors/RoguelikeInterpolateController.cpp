/*
 * Starts rotation and movement tweens on the game object and gives the caller a promise to wait
 * on. The tweens run in the engine's tween system, while the promises are timed separately by
 * promiseTimer, which advances in Update.
 */
#include "actors/RoguelikeInterpolateController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "foundation/Global.h"

namespace vm {

void RoguelikeInterpolateController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

void RoguelikeInterpolateController::TurnToward(engine::Vector3 pos) {
    const engine::Vector3 direction = pos - transform().position();
    // A point at the character's own position gives no direction to look along, so no rotation is
    // started.
    if (direction.sqrMagnitude() <= 0.0f) {
        return;
    }
    engine::Engine::Current().tweens().Rotate(
        gameObject(), engine::Quaternion::LookRotation(direction), rotationDuration);
}

engine::Promise<void> RoguelikeInterpolateController::SetLookAt(engine::Vector3 pos) {
    TurnToward(pos);
    // The wait has the same length even when TurnToward had nothing to turn to.
    return promiseTimer.WaitFor(rotationDuration);
}

engine::Promise<void> RoguelikeInterpolateController::SetMoveTo(engine::Vector3 pos,
                                                                float duration) {
    TurnToward(pos);
    engine::Engine::Current()
        .tweens()
        .Move(gameObject(), pos, duration)
        .SetEase(engine::Ease::Linear);
    return promiseTimer.WaitFor(Global::MovementSpeed);
}

} // namespace vm
