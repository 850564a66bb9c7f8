/*
 * Carries out the death steps of breakables and fire walls. A breakable is first taken out of the
 * manager's turn groups and then bursts, and its caller gets the promise of that burst. A fire
 * wall stops its sound and flames and resolves at once.
 */
#include "effects/BasicActions.h"

#include "battle/DungeonManager.h"
#include "effects/ExplodeObject.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"

#include <algorithm>

namespace vm {

namespace {

void LeaveTurnGroups(engine::GameObject& object) {
    engine::GameObject* holder = engine::Find(DungeonManager::ObjectName);
    auto* manager = holder != nullptr ? holder->GetComponent<DungeonManager>() : nullptr;
    if (manager == nullptr) {
        return;
    }
    for (DungeonManager::Group* group :
         {&manager->mapObjects, &manager->enemies, &manager->summons}) {
        // Members are matched by object address and every match goes, so an object held twice, or
        // not at all, needs no special case.
        std::erase_if(*group, [&](const engine::Handle<engine::GameObject>& member) {
            return member.Get() == &object;
        });
    }
}

} // namespace

engine::Promise<void> ExplodeActions::Dead() {
    LeaveTurnGroups(gameObject());
    auto* burst = GetComponent<ExplodeObject>();
    if (burst == nullptr) {
        engine::Debug::LogError("The breakable " + gameObject().name +
                                " has no ExplodeObject to burst with");
        // Resolved here too, so a template without the burst does not stall the death.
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
