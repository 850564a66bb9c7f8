/*
 * Changes the engine's time scale and sets it back to 1 after an unscaled wait, so even a scale of
 * 0 ends.
 */
#include "effects/SlowmotionController.h"

#include "engine/Time.h"

namespace vm {

void SlowmotionController::SlowMotionOn(float scaleFactor, float length) {
    StartRoutine(SlowMotion(scaleFactor, length));
}

engine::Routine SlowmotionController::SlowMotion(float scaleFactor, float length) {
    engine::Time::SetTimeScale(scaleFactor);
    co_await engine::WaitForSecondsRealtime{length};
    engine::Time::SetTimeScale(1);
}

} // namespace vm
