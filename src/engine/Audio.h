#pragma once

#include "engine/Component.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound by resource path. An empty clip is none (a template's slot left unassigned).
struct AudioClip {
    std::string path;
    std::string name; // the last part of the path, for logs

    // The clip at a resource path, made ready by the audio output. A path that leaves the asset
    // root or names no sound is a MissingResourceError naming it.
    static AudioClip Load(std::string_view path);

    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip& other) const { return path == other.path; }
};

// Groups of sounds whose loudness is set together, each under a parent ("Master" is the root),
// and named parameters in decibels that set a group's loudness ("MusicVol" sets "Music"). A
// group sounds at 10^(dB / 20) of its recorded level, times its parents' gains. Changes reach
// the audio output at once.
class AudioMixer {
public:
    static constexpr const char* Master = "Master";

    AudioMixer();

    // Adds a group (or moves an existing one) under a parent group; false when the parent is
    // unknown or the move would put the group under itself.
    bool AddGroup(std::string name, std::string_view parent = Master);
    bool HasGroup(std::string_view name) const;
    // Names the loudness of a group; false when the group is unknown.
    bool ExposeParameter(std::string parameter, std::string_view group);

    // False (and nothing changes) for a parameter that was not exposed, or a value that is
    // not a number.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;
    // Back to 0 dB.
    bool ClearFloat(std::string_view parameter) { return SetFloat(parameter, 0); }

    // The linear gain of a group with its parents'; 1 for an unknown group.
    float GroupGain(std::string_view group) const;
    // Sends every group's gain to the audio output (after the output was replaced).
    void Apply() const;

    static float DecibelsToGain(float decibels);

private:
    struct Group {
        std::string parent;
        float decibels = 0;
    };
    void ApplyFrom(const std::string& group) const;

    std::map<std::string, Group, std::less<>> groups_;
    std::map<std::string, std::string, std::less<>> parameters_; // parameter -> group
};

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

// The audio of the running engine.
class Audio {
public:
    // The mixer of the running engine (made on first use with the group "Master").
    static AudioMixer& Mixer();
};

} // namespace engine
