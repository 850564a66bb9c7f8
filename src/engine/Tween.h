#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// The eased fraction for t in [0, 1]; Back overshoots.
float Evaluate(Ease ease, float t);

// Something whose alpha a fade tween can drive: a material, a sprite, a canvas group.
class IFadeable {
public:
    virtual ~IFadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

namespace detail {
struct TweenState;
}

// A running tween, or none once it has completed or been killed. The setters return the
// handle so that a tween can be configured in one expression.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    // Runs on real time instead of the scaled game time.
    TweenHandle& SetIgnoreTimeScale(bool ignore);
    TweenHandle& OnComplete(std::function<void()> callback);
    // Stops the tween where it is; with complete, jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    std::weak_ptr<detail::TweenState> state_;
};

// Every tween of one engine. Tweens run on scaled time unless told otherwise, die with their
// object, and a new tween of the same property of the same object replaces the running one
// (which is killed without completing).
class TweenManager {
public:
    TweenManager();
    ~TweenManager();

    TweenHandle Move(GameObject& target, Vector3 to, float duration);
    TweenHandle MoveLocal(GameObject& target, Vector3 to, float duration);
    TweenHandle Rotate(GameObject& target, Quaternion to, float duration);
    TweenHandle RotateLocal(GameObject& target, Quaternion to, float duration);
    TweenHandle Scale(GameObject& target, Vector3 to, float duration);
    // Drives the alpha of the object's IFadeable component; an object without one is left
    // alone and the tween still completes.
    TweenHandle Fade(GameObject& target, float to, float duration);
    // A float from `from` to `to` handed to `setter`; `property` names it for replacement.
    TweenHandle Value(GameObject& owner, std::string property, float from, float to, float duration,
                      std::function<void(float)> setter);

    // Kills every tween of the object (all properties), without completing them.
    void KillAll(const GameObject& target);
    // The same for every object `which` picks, in one pass over the tweens.
    void KillAll(const std::function<bool(const GameObject&)>& which);

    void Update(float scaledDelta, float unscaledDelta);
    std::size_t ActiveCount() const;

private:
    TweenHandle Add(std::shared_ptr<detail::TweenState> state);
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

} // namespace engine
