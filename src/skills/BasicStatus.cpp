/*
 * Works out the stats a status adds and looks after its visual mark. Apply stores the stats and
 * spawns the mark, Validate expires the status once its stored stats are all zero, and Remove
 * shrinks the mark and gives it back to the pool.
 */
#include "skills/BasicStatus.h"

#include "actors/CombatSeams.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/PoolManager.h"
#include "foundation/ReleasePoolObject.h"

namespace vm {

// A stackable status with 3 stacks at level 1 reads entry 3; one that does not stack reads entry
// 1.
ExtraStats BasicStatus::GetCurrentExtraStats() const {
    const int index = data_->Stackable() ? data_->Stacks() : data_->Level();
    return data_->configData->ExtraStats.GetExtraStatsByLevel(index);
}

void BasicStatus::Validate() {
    const ExtraStats& applied = data_->appliedExtraStats();
    for (std::size_t key = 0; key < ExtraStats::KeyCount; ++key) {
        if (applied[key] != 0) {
            return;
        }
    }
    Expired();
}

void BasicStatus::Expired() {
    data_->Expired();
    data_->SetPersistent(false);
}

void BasicStatus::Apply() {
    // Stored before the early return, so a status without an animation or a holder still has its
    // stats.
    data_->SetAppliedExtraStats(GetCurrentExtraStats());
    const std::string& path = data_->Animation();
    engine::GameObject* holder = target_.Get();
    if (path.empty() || holder == nullptr) {
        return;
    }
    engine::GameObject* anchor = holder;
    if (auto* looks = holder->GetComponent<ICharacterAnimation>()) {
        if (engine::GameObject* effectPos = looks->EffectAnchor()) {
            anchor = effectPos;
        }
    }
    animationRef_ = &PoolManager::SpawnObject(path, anchor);
    // A status keeps its mark for as long as it lasts, whatever the effect does elsewhere.
    if (auto* release = animationRef_->GetComponent<ReleasePoolObject>()) {
        release->Hold();
    }
}

void BasicStatus::Remove() {
    engine::GameObject* effect = animationRef_.Get();
    if (effect == nullptr) {
        return;
    }
    // The pool hands the object out again, so its scale is restored before release; otherwise it
    // would go back at a tenth.
    const engine::Vector3 scale = effect->transform().localScale();
    engine::Handle<engine::GameObject> handle = effect;
    engine::Engine::Current()
        .tweens()
        .Scale(*effect, engine::Vector3(0.1f, 0.1f, 0.1f), 0.3f)
        .OnComplete([handle, scale]() {
            if (engine::GameObject* object = handle.Get()) {
                object->transform().SetLocalScale(scale);
                PoolManager::ReleaseObject(*object);
            }
        });
    // Cleared while the tween still runs, so a second Remove does nothing and a new Apply has its
    // own mark.
    animationRef_ = nullptr;
}

} // namespace vm
