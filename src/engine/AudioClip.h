#pragma once

#include <string>
#include <string_view>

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

} // namespace engine
