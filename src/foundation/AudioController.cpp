/*
 * Prepares the mixer's groups and parameters, then sets both loudness values from the volume
 * source. The source is shared by all controllers and is read only when ConfigAudio runs, so it
 * has to be set before Start to take effect there.
 */
#include "foundation/AudioController.h"

#include "engine/Log.h"

#include <string>

namespace vm {

namespace {
AudioController::VolumeSource& Source() {
    static AudioController::VolumeSource source;
    return source;
}
} // namespace

void AudioController::SetVolumeSource(VolumeSource source) {
    Source() = std::move(source);
}

void AudioController::SetUpMixer(engine::AudioMixer& mixer) {
    float ignored = 0;
    for (auto [group, parameter] :
         {std::pair{MusicGroup, MusicVol}, std::pair{EffectGroup, EffectVol}}) {
        if (!mixer.HasGroup(group)) {
            mixer.AddGroup(group);
        }
        // Only asks whether the parameter exists; the value read is dropped.
        if (!mixer.GetFloat(parameter, ignored)) {
            mixer.ExposeParameter(parameter, group);
        }
    }
}

engine::AudioMixer& AudioController::Mixer() {
    return audioMixer != nullptr ? *audioMixer : engine::Audio::Mixer();
}

void AudioController::ConfigAudio() {
    engine::AudioMixer& mixer = Mixer();
    SetUpMixer(mixer);
    // An empty source would throw if called, so it is tested first; the fallback is -25 dB for
    // both.
    AudioVolumes volumes = Source() ? Source()() : AudioVolumes{};
    for (auto [parameter, decibels] :
         {std::pair{MusicVol, volumes.musicVolume}, std::pair{EffectVol, volumes.effectVolume}}) {
        if (!mixer.SetFloat(parameter, decibels)) {
            engine::Debug::LogWarning(std::string("The mixer did not take ") + parameter + " = " +
                                      std::to_string(decibels));
        }
    }
}

void AudioController::Start() {
    ConfigAudio();
}

} // namespace vm
