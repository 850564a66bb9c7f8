#include "engine/Tween.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace detail {
struct TweenState {
    Handle<GameObject> target;
    // Together with target, the key by which Add finds the tween to replace.
    std::string property;
    float duration = 0;
    float delay = 0;
    // Counts from the first update and includes the delay, so the moving part is elapsed - delay.
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool ignoreTimeScale = false;
    bool started = false;
    bool dead = false;
    // Left empty by Value, whose start is given by the caller.
    std::function<void()> onStart;    // reads the start value when the tween begins to move
    std::function<void(float)> apply; // eased fraction, 0..1 (Back may leave it)
    std::function<void()> onComplete;
};
} // namespace detail

namespace {

// Four parabolas that meet at 1, where the bounces touch the end value. Since n is d squared, t =
// 0.5 falls in the second piece and gives (0.5 * 2.75 - 1.5)^2 + 0.75 = 0.765625.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Marks the tween dead before the callback runs, so inside it IsActive is false, Kill returns
// early and Add does not take this tween for a running one.
void Finish(detail::TweenState& s) {
    s.dead = true;
    if (s.onComplete) {
        // Moved out first so that the function being run does not live in the state while it
        // executes.
        auto callback = std::move(s.onComplete);
        s.onComplete = nullptr;
        try {
            callback();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Tween completion failed: ") + e.what());
        }
    }
}

} // namespace

// Clamps t but not the result: OutBack at 0.5 gives about 1.088, which is why the tweens mix with
// unclamped functions. The InOut cases join two halves at 0.5; InOutQuad at 0.75 gives 1 - 0.5^2 /
// 2 = 0.875.
float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine:
        return 1 - std::cos(t * Mathf::PI / 2);
    case Ease::OutSine:
        return std::sin(t * Mathf::PI / 2);
    case Ease::InOutSine:
        return -(std::cos(Mathf::PI * t) - 1) / 2;
    case Ease::InBack:
        return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutBounce:
        return OutBounce(t);
    }
    return t;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto s = state_.lock()) {
        s->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state_.lock()) {
        s->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (auto s = state_.lock()) {
        s->ignoreTimeScale = ignore;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // A dead state can linger until the next purge; a callback stored in it would never run.
    if (auto s = state_.lock(); s && !s->dead) {
        s->onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    auto s = state_.lock();
    if (!s || s->dead) {
        return;
    }
    // Completing needs a living target; without one the tween is dropped and its callback with it.
    if (complete && s->target) {
        // A tween still in its delay has not read its start value yet, so that is done before
        // jumping to the end.
        if (!s->started && s->onStart) {
            s->onStart();
        }
        s->apply(1.0f);
        Finish(*s);
    } else {
        s->dead = true;
        s->onComplete = nullptr;
    }
}

bool TweenHandle::IsActive() const {
    auto s = state_.lock();
    return s && !s->dead;
}

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// Runs before the new state is in the list, so it cannot match itself. Replaced tweens lose their
// callback and stay in the list as dead entries, which keeps an Update loop that is under way
// valid.
TweenHandle TweenManager::Add(std::shared_ptr<detail::TweenState> state) {
    for (auto& t : tweens_) {
        if (!t->dead && t->target == state->target && t->property == state->property) {
            t->dead = true;
            t->onComplete = nullptr;
        }
    }
    tweens_.push_back(state);
    return TweenHandle(state);
}

namespace {

// Builds the state that the object tweens share: get reads the property, set writes it and mix
// blends start and end by the eased fraction.
template <class Value, class Get, class Set, class Mix>
std::shared_ptr<detail::TweenState> MakeTween(GameObject& target, std::string property, Value to,
                                              float duration, Get get, Set set, Mix mix) {
    auto state = std::make_shared<detail::TweenState>();
    state->target = Handle<GameObject>(target);
    state->property = std::move(property);
    state->duration = duration;
    // Shared by both lambdas, so the value onStart writes is the one apply reads. The second read
    // in onStart matters with a delay: an object that moves from 0 to 5 while waiting starts from
    // 5, not 0.
    auto from = std::make_shared<Value>(get(target));
    // The lambdas hold a handle, not the reference, and do nothing once the object is gone.
    Handle<GameObject> handle(target);
    state->onStart = [from, handle, get]() {
        if (auto* obj = handle.Get()) {
            *from = get(*obj);
        }
    };
    state->apply = [from, to, handle, set, mix](float f) {
        if (auto* obj = handle.Get()) {
            set(*obj, mix(*from, to, f));
        }
    };
    return state;
}

} // namespace

TweenHandle TweenManager::Move(GameObject& target, Vector3 to, float duration) {
    return Add(MakeTween(
        target, "position", to, duration, [](GameObject& o) { return o.transform().position(); },
        [](GameObject& o, Vector3 v) { o.transform().SetPosition(v); }, Vector3::LerpUnclamped));
}

// Uses the same "position" key as Move, so a local and a world move of one object replace each
// other instead of both writing its transform. Rotate and RotateLocal share "rotation" likewise.
TweenHandle TweenManager::MoveLocal(GameObject& target, Vector3 to, float duration) {
    return Add(MakeTween(
        target, "position", to, duration,
        [](GameObject& o) { return o.transform().localPosition(); },
        [](GameObject& o, Vector3 v) { o.transform().SetLocalPosition(v); },
        Vector3::LerpUnclamped));
}

namespace {
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Overshooting eases rotate past the target and back; Slerp itself is clamped.
    if (t <= 1.0f && t >= 0.0f) {
        return Quaternion::Slerp(a, b, t);
    }
    // The turn that leads from a to b, applied on top of a in a scaled amount.
    Quaternion delta = b * Quaternion::Inverse(a);
    Vector3 e = delta.eulerAngles();
    auto wrap = [](float d) {
        // Takes the short way round: 350 becomes -10, so t = 1.1 gives -11 rather than 385.
        return d > 180.0f ? d - 360.0f : d;
    };
    return Quaternion::Euler(wrap(e.x) * t, wrap(e.y) * t, wrap(e.z) * t) * a;
}
} // namespace

TweenHandle TweenManager::Rotate(GameObject& target, Quaternion to, float duration) {
    return Add(MakeTween(
        target, "rotation", to, duration, [](GameObject& o) { return o.transform().rotation(); },
        [](GameObject& o, Quaternion q) { o.transform().SetRotation(q); }, SlerpUnclamped));
}

TweenHandle TweenManager::RotateLocal(GameObject& target, Quaternion to, float duration) {
    return Add(MakeTween(
        target, "rotation", to, duration,
        [](GameObject& o) { return o.transform().localRotation(); },
        [](GameObject& o, Quaternion q) { o.transform().SetLocalRotation(q); }, SlerpUnclamped));
}

TweenHandle TweenManager::Scale(GameObject& target, Vector3 to, float duration) {
    return Add(MakeTween(
        target, "scale", to, duration, [](GameObject& o) { return o.transform().localScale(); },
        [](GameObject& o, Vector3 v) { o.transform().SetLocalScale(v); }, Vector3::LerpUnclamped));
}

// Looks the component up on each read and write, so no pointer to it is kept between updates.
TweenHandle TweenManager::Fade(GameObject& target, float to, float duration) {
    return Add(MakeTween(
        target, "alpha", to, duration,
        [](GameObject& o) {
            auto* f = o.GetComponent<IFadeable>();
            return f ? f->GetAlpha() : 1.0f;
        },
        [](GameObject& o, float a) {
            if (auto* f = o.GetComponent<IFadeable>()) {
                f->SetAlpha(a);
            }
        },
        Mathf::LerpUnclamped));
}

TweenHandle TweenManager::Value(GameObject& owner, std::string property, float from, float to,
                                float duration, std::function<void(float)> setter) {
    auto state = std::make_shared<detail::TweenState>();
    state->target = Handle<GameObject>(owner);
    // The prefix keeps a caller's name such as "alpha" from replacing a Fade on the same object.
    state->property = "value:" + property;
    state->duration = duration;
    state->apply = [from, to, setter = std::move(setter)](float f) {
        setter(Mathf::LerpUnclamped(from, to, f));
    };
    return Add(state);
}

void TweenManager::KillAll(const GameObject& target) {
    for (auto& t : tweens_) {
        if (t->target.Get() == &target) {
            t->dead = true;
            t->onComplete = nullptr;
        }
    }
}

void TweenManager::KillAll(const std::function<bool(const GameObject&)>& which) {
    for (auto& t : tweens_) {
        if (const GameObject* target = t->target.Get(); target != nullptr && which(*target)) {
            t->dead = true;
            t->onComplete = nullptr;
        }
    }
}

// Expects both deltas each time and lets every tween pick its own clock.
void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Tweens started by a completion callback begin at the next update.
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copies the pointer, because a callback may add a tween and make the vector reallocate.
        auto state = tweens_[i];
        if (state->dead) {
            continue;
        }
        if (!state->target) {
            state->dead = true; // its object is gone
            continue;
        }
        state->elapsed += state->ignoreTimeScale ? unscaledDelta : scaledDelta;
        if (state->elapsed < state->delay) {
            continue;
        }
        if (!state->started) {
            state->started = true;
            if (state->onStart) {
                state->onStart();
            }
        }
        // With delay 0.5, duration 2 and elapsed 1.5, t is 0.5, which OutQuad turns into 0.75. A
        // duration of zero or less skips the division and ends at once.
        float t = state->duration <= 0 ? 1.0f : (state->elapsed - state->delay) / state->duration;
        try {
            if (t >= 1.0f) {
                // Passes exactly 1 rather than the eased value, so rounding in the curve cannot
                // leave the property off its target.
                state->apply(1.0f);
                Finish(*state);
            } else {
                state->apply(Evaluate(state->ease, t));
            }
        } catch (const std::exception& e) {
            // A failing apply ends this tween without its completion callback, and the loop goes
            // on with the others.
            state->dead = true;
            Debug::LogError(std::string("Tween failed: ") + e.what());
        }
    }
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->dead; }),
        tweens_.end());
}

// Skips the dead entries that wait for the next Update to erase them.
std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->dead; }));
}

} // namespace engine
