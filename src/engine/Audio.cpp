#include "engine/Audio.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Services.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Clips

AudioClip AudioClip::Load(std::string_view path) {
    if (!Resources::IsSafePath(path)) {
        throw MissingResourceError("Audio clip path not allowed: '" + std::string(path) + "'");
    }
    std::string p(path);
    if (!Services::Audio().Load(p)) {
        throw MissingResourceError("Missing audio clip '" + p + "'");
    }
    std::size_t slash = p.rfind('/');
    return AudioClip{p, slash == std::string::npos ? p : p.substr(slash + 1)};
}

// ---------------------------------------------------------------------------------------------
// Mixer

AudioMixer::AudioMixer() {
    groups_.emplace(Master, Group{});
}

float AudioMixer::DecibelsToGain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

bool AudioMixer::AddGroup(std::string name, std::string_view parent) {
    if (name.empty() || name == Master || !HasGroup(parent)) {
        return false;
    }
    // The new parent must not lie below the group.
    for (std::string_view p = parent; !p.empty(); p = groups_.find(p)->second.parent) {
        if (p == name) {
            return false;
        }
    }
    auto& group = groups_[name];
    group.parent = std::string(parent);
    ApplyFrom(name);
    return true;
}

bool AudioMixer::HasGroup(std::string_view name) const {
    return groups_.find(name) != groups_.end();
}

bool AudioMixer::ExposeParameter(std::string parameter, std::string_view group) {
    if (parameter.empty() || !HasGroup(group)) {
        return false;
    }
    parameters_[std::move(parameter)] = std::string(group);
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end() || std::isnan(decibels)) {
        return false;
    }
    groups_.find(it->second)->second.decibels = decibels;
    ApplyFrom(it->second);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        return false;
    }
    decibels = groups_.find(it->second)->second.decibels;
    return true;
}

float AudioMixer::GroupGain(std::string_view group) const {
    float gain = 1;
    for (auto it = groups_.find(group); it != groups_.end(); it = groups_.find(it->second.parent)) {
        gain *= DecibelsToGain(it->second.decibels);
        if (it->second.parent.empty()) {
            break;
        }
    }
    return gain;
}

void AudioMixer::ApplyFrom(const std::string& group) const {
    auto& output = Services::Audio();
    output.SetGroupGain(group, GroupGain(group));
    for (const auto& [name, g] : groups_) {
        if (g.parent == group) {
            ApplyFrom(name);
        }
    }
}

void AudioMixer::Apply() const {
    ApplyFrom(Master);
}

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

// ---------------------------------------------------------------------------------------------
// Sources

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
