#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"

#include <functional>

namespace vm {

// The saved loudness of music and effects, in mixer decibels.
struct AudioVolumes {
    float musicVolume = -25;
    float effectVolume = -25;
};

// Puts the saved volumes on the game's mixer when its scene starts.
class AudioController : public engine::Component {
public:
    static constexpr const char* MusicGroup = "Music";
    static constexpr const char* EffectGroup = "Effect";
    static constexpr const char* MusicVol = "MusicVol";
    static constexpr const char* EffectVol = "EffectVol";

    // The mixer the volumes go to; none: the engine's mixer. It belongs to the engine.
    engine::AudioMixer* audioMixer = nullptr;

    // Where the saved volumes come from (the saved settings); without a source, the volumes of
    // new settings.
    using VolumeSource = std::function<AudioVolumes()>;
    static void SetVolumeSource(VolumeSource source);

    // The game's groups under the master, "Music" and "Effect", with their loudness exposed as
    // "MusicVol" and "EffectVol"; what the mixer has already stays.
    static void SetUpMixer(engine::AudioMixer& mixer);

    // "MusicVol" and "EffectVol" from the saved volumes.
    void ConfigAudio();

    void Start() override;

private:
    engine::AudioMixer& Mixer();
};

} // namespace vm
