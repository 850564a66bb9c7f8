#include "engine/Time.h"

#include "engine/Engine.h"

#include <algorithm>

namespace engine {

namespace {
// With no engine running the clock reads as stopped: zero time at scale one.
const Clock stopped{};
const Clock& Read() {
    Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? engine->clock() : stopped;
}
} // namespace

float Time::unscaledDeltaTime() {
    return Read().unscaledDeltaTime;
}
float Time::timeScale() {
    return Read().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->clock().timeScale = std::max(0.0f, scale);
    }
}
float Time::time() {
    return Read().time;
}
float Time::unscaledTime() {
    return Read().unscaledTime;
}
long long Time::frameCount() {
    return Read().frameCount;
}

} // namespace engine
