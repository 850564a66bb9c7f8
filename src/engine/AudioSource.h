#pragma once

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Component.h"

#include <string>

namespace engine {

// Plays clips on its object through a mixer group: one voice that Play starts and Stop ends
// (looping or not), and any number of one-shots on top. A voice ends when the source is
// disabled, its object deactivated or destroyed.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    // Plays `clip` when the component starts.
    bool playOnStart = false;
    std::string outputGroup = AudioMixer::Master;

    float volume() const { return volume_; }
    // 0 to 1; a voice that plays follows at once.
    void SetVolume(float volume);

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    bool isPlaying() const;

    void Start() override;
    void OnDisable() override;

private:
    bool CanPlay(const AudioClip& clip, const char* what);
    const std::string& Group();

    float volume_ = 1;
    int voice_ = 0;
    bool groupWarned_ = false;
};

} // namespace engine
