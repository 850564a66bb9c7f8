/*
 * Carries out the death step of two kinds of object, a breakable handing over to the ExplodeObject
 * beside it and a fire wall finishing at once.
 */
#include "effects/BasicActions.h"

#include "effects/ExplodeObject.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "skills/IBattleGroups.h"

#include <algorithm>

namespace vm {

namespace {

// The groups are found by object name at each call; without that object, or without IBattleGroups
// on it, this does nothing and the death goes on.
void LeaveTurnGroups(engine::GameObject& object) {
    engine::GameObject* holder = engine::Find("DungeonManager");
    if (auto* groups = holder != nullptr ? holder->GetComponent<IBattleGroups>() : nullptr) {
        groups->LeaveTurnGroups(object);
    }
}

} // namespace

engine::Promise<void> ExplodeActions::Dead() {
    // Done before the burst is looked up, so an object without an ExplodeObject leaves the groups
    // too.
    LeaveTurnGroups(gameObject());
    auto* burst = GetComponent<ExplodeObject>();
    if (burst == nullptr) {
        engine::Debug::LogError("The breakable " + gameObject().name +
                                " has no ExplodeObject to burst with");
        return engine::Promise<void>::Resolved();
    }
    return burst->Explode();
}

engine::Promise<void> FireWallActions::Dead() {
    if (engine::AudioSource* audio = audioSource.Get()) {
        audio->Stop();
    }
    if (engine::ParticleSystem* flames = ps.Get()) {
        flames->Stop();
    }
    return engine::Promise<void>::Resolved();
}

} // namespace vm
