/*
 * Keeps the groups as a tree of parent names in a map and turns their decibels into linear gains
 * for the audio output. A parameter leads to its group, the level is stored there, and gains are
 * sent again for that group and everything below it, since a child's gain includes its parents'.
 * Walks up the tree end at the root's empty parent, which holds because a move that would close a
 * loop is refused.
 */
#include "engine/AudioMixer.h"

#include "engine/Services.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

AudioMixer::AudioMixer() {
    groups_.emplace(Master, Group{});
}

float AudioMixer::DecibelsToGain(float decibels) {
    // -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10.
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
    // try_emplace leaves an existing group's level as it was, so a move changes only its parent.
    auto it = groups_.try_emplace(std::move(name)).first;
    it->second.parent = std::string(parent);
    ApplyFrom(it->first);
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
    // A group at -20 dB under a root at -20 dB gets 0.1 * 0.1 = 0.01.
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

} // namespace engine
