#pragma once

namespace engine {

// The frame clock of the running engine. deltaTime is the real frame time times timeScale;
// slow motion is a time scale. Read through the static accessors, which look at the current
// engine (zero when there is none).
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float time = 0;
    float unscaledTime = 0;
    long long frameCount = 0;
};

class Time {
public:
    // Read by many components every frame: the running engine's clock is kept at hand.
    static float deltaTime() { return running_ != nullptr ? running_->deltaTime : 0.0f; }
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static long long frameCount();

private:
    friend class Engine;
    static inline const Clock* running_ = nullptr;
};

} // namespace engine
