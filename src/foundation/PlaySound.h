#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace vm {

// Plays the audio source of its object once, when it starts.
class PlaySound : public engine::Component {
public:
    engine::Handle<engine::AudioSource> soundComponent;

    void Start() override;
};

} // namespace vm
