#pragma once

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"

namespace engine {

// The audio of the running engine.
class Audio {
public:
    // The mixer of the running engine (made on first use with the group "Master").
    static AudioMixer& Mixer();
};

} // namespace engine
