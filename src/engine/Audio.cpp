/*
 * Ties the mixer's lifetime to the current engine by wrapping it in an engine system, looked up on
 * each call.
 */
#include "engine/Audio.h"

#include "engine/Engine.h"

namespace engine {

namespace {
class AudioSystem final : public EngineSystem {
public:
    AudioMixer mixer;
};
} // namespace

AudioMixer& Audio::Mixer() {
    Engine& engine = Engine::Current();
    if (auto* system = engine.GetSystem<AudioSystem>()) {
        return system->mixer;
    }
    return engine.AddSystem(std::make_unique<AudioSystem>()).mixer;
}

} // namespace engine
