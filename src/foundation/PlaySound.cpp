/*
 * Looks up the object's audio source at start, plays it and logs the clip's name; without a source
 * it only warns.
 */
#include "foundation/PlaySound.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace vm {

void PlaySound::Start() {
    soundComponent = GetComponent<engine::AudioSource>();
    if (!soundComponent) {
        engine::Debug::LogWarning("'" + gameObject().name + "' has no audio source to play");
        return;
    }
    soundComponent->Play();
    engine::Debug::Log("Played SE: " + soundComponent->clip.name);
}

} // namespace vm
