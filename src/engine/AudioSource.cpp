/*
 * Plays sounds through the audio service, holding a voice number for Play and leaving one-shots
 * untracked. Both ways of playing pass the same check, then resolve the mixer group by name at
 * that moment. Zero in voice_ means there is no voice to stop or adjust.
 */
#include "engine/AudioSource.h"

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Services.h"

#include <algorithm>

namespace engine {

void AudioSource::SetVolume(float volume) {
    volume_ = Mathf::Clamp01(volume);
    if (voice_ != 0) {
        Services::Audio().SetVolume(voice_, volume_);
    }
}

const std::string& AudioSource::Group() {
    static const std::string master = AudioMixer::Master;
    if (Audio::Mixer().HasGroup(outputGroup)) {
        return outputGroup;
    }
    // The fallback is tried anew at each play, so a group added later is picked up; the warning is
    // given once per source, even if outputGroup changes to another unknown name.
    if (!groupWarned_) {
        groupWarned_ = true;
        Debug::LogWarning("Audio source on '" + gameObject().name + "': no mixer group '" +
                          outputGroup + "', it plays on " + master);
    }
    return master;
}

bool AudioSource::CanPlay(const AudioClip& c, const char* what) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(std::string(what) + " on the disabled audio source of '" +
                          gameObject().name + "' plays nothing");
        return false;
    }
    if (!c) {
        Debug::LogWarning(std::string(what) + " on the audio source of '" + gameObject().name +
                          "' has no clip");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay(clip, "Play")) {
        return;
    }
    // The old voice must end first: its number is about to be overwritten and could not be stopped
    // afterwards.
    Stop();
    voice_ = Services::Audio().Play(clip.path, Group(), volume_, loop);
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        Services::Audio().Stop(voice_);
        voice_ = 0;
    }
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!CanPlay(c, "PlayOneShot")) {
        return;
    }
    // A volume of 0.5 with a scale of 3 is held to 1; a negative scale counts as 0.
    Services::Audio().PlayOneShot(c.path, Group(),
                                  Mathf::Clamp01(volume_ * std::max(0.0f, volumeScale)));
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && Services::Audio().IsPlaying(voice_);
}

void AudioSource::Start() {
    if (playOnStart && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine
