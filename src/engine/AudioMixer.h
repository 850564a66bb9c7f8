#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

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

} // namespace engine
