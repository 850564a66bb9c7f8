/*
 * Checks a resource path, has the audio service load it, and throws if either step refuses.
 */
#include "engine/AudioClip.h"

#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/Templates.h"

namespace engine {

AudioClip AudioClip::Load(std::string_view path) {
    if (!Resources::IsSafePath(path)) {
        throw MissingResourceError("Audio clip path not allowed: '" + std::string(path) + "'");
    }
    std::string p(path);
    if (!Services::Audio().Load(p)) {
        throw MissingResourceError("Missing audio clip '" + p + "'");
    }
    // "sfx/door/open" gives the name "open"; a path without a slash is its own name.
    std::size_t slash = p.rfind('/');
    return AudioClip{p, slash == std::string::npos ? p : p.substr(slash + 1)};
}

} // namespace engine
