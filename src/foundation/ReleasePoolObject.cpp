/*
 * Times an object's stay outside its pool: enabling restores the alpha saved in Awake and starts a
 * routine that waits, fades and releases, unless Hold cancels it.
 */
#include "foundation/ReleasePoolObject.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Look.h"
#include "engine/Tween.h"
#include "foundation/PoolManager.h"

#include <algorithm>

namespace vm {

void ReleasePoolObject::Awake() {
    if (const auto* look = GetComponent<engine::Look>()) {
        alpha_ = look->GetAlpha();
    }
}

void ReleasePoolObject::OnEnable() {
    if (fadeSeconds > 0) {
        // Taken out again after a fade: it shows as it was made.
        gameObject().engine().tweens().KillAll(gameObject());
        if (auto* look = GetComponent<engine::Look>()) {
            look->SetAlpha(alpha_);
        }
    }
    if (releaseIn > 0) {
        StartRoutine("ReleasePoolObject", ReleaseLater(releaseIn));
    }
}

// The fade runs as a tween of its own, so stopping the routine alone would let it go on to zero.
void ReleasePoolObject::Hold() {
    StopRoutine("ReleasePoolObject");
    gameObject().engine().tweens().KillAll(gameObject());
    if (auto* look = GetComponent<engine::Look>()) {
        look->SetAlpha(alpha_);
    }
}

engine::Routine ReleasePoolObject::ReleaseLater(float seconds) {
    // With 2 seconds and a fade of 0.5 it waits 1.5, then fades; a fade of 3 is cut to 2 and
    // starts at once.
    const float fade = std::clamp(fadeSeconds, 0.0f, seconds);
    if (seconds - fade > 0) {
        co_await engine::WaitForSeconds{seconds - fade};
    }
    if (fade > 0) {
        gameObject().engine().tweens().Fade(gameObject(), 0, fade);
        co_await engine::WaitForSeconds{fade};
    }
    if (PoolManager::IsHandedOut(gameObject())) {
        PoolManager::ReleaseObject(gameObject());
    }
}

} // namespace vm
