/*
 * Throws the pieces of a breakable object apart, freezes them after a delay and hands the object
 * to the pool. Awake records the pieces' poses and OnEnable writes them back, both relying on the
 * child order that Pieces returns. Explode starts the burst and leaves the rest to a timer that
 * Update advances, so the component must keep updating for the freeze and release to happen.
 * ExplodeTrigger starts the same burst on contact.
 */
#include "effects/ExplodeObject.h"

#include "actors/RoguelikeResponseController.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/EngineExtensions.h"
#include "foundation/ListExtensions.h"
#include "foundation/PoolManager.h"

namespace vm {

std::vector<engine::GameObject*> ExplodeObject::Pieces() const {
    std::vector<engine::GameObject*> pieces;
    if (engine::GameObject* root = target.Get()) {
        for (engine::Transform* child : root->transform().children()) {
            pieces.push_back(&child->gameObject());
        }
    }
    return pieces;
}

void ExplodeObject::Awake() {
    responseController = GetComponent<RoguelikeResponseController>();
    for (engine::GameObject* piece : Pieces()) {
        orginalPos.push_back(piece->transform().position());
        orginalQua.push_back(piece->transform().rotation());
    }
}

void ExplodeObject::OnEnable() {
    const std::vector<engine::GameObject*> pieces = Pieces();
    // A template whose pieces changed after it was made keeps what it can match by index.
    const std::size_t count = std::min({pieces.size(), orginalPos.size(), orginalQua.size()});
    for (std::size_t i = 0; i < count; ++i) {
        pieces[i]->transform().SetPosition(orginalPos[i]);
        pieces[i]->transform().SetRotation(orginalQua[i]);
    }
}

void ExplodeObject::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

engine::Promise<void> ExplodeObject::Explode() {
    engine::Vector3 centre = transform().position();
    if (RoguelikeResponseController* response = responseController.Get()) {
        // Away from whoever struck last.
        centre = response->hitPoint;
    }
    for (engine::GameObject* piece : Pieces()) {
        auto* body = piece->GetComponent<engine::Rigidbody>();
        if (body == nullptr) {
            continue;
        }
        // A kinematic body ignores forces, so this has to come before the explosion force. The
        // force is drawn per piece, so pieces fly at different strengths.
        body->isKinematic = false;
        RigidbodyExtensions::ResetForce(*body);
        body->AddExplosionForce(engine::Random::Range(minForce, maxForce), centre, radius);
    }
    engine::AudioSource* audio = audioSource.Get();
    if (audio != nullptr && !audioClips.empty()) {
        audio->PlayOneShot(ListExtensions::RandomItem(audioClips));
    }
    // The callback runs 1.5 seconds later, when the component may be gone, so it holds a handle
    // and checks it instead of capturing this.
    engine::Handle<ExplodeObject> self = this;
    promiseTimer.WaitFor(FreezeSeconds).Then([self]() {
        ExplodeObject* me = self.Get();
        if (me == nullptr) {
            return;
        }
        // Collected anew, because the pointers used for the burst may not have outlived the wait.
        for (engine::GameObject* piece : me->Pieces()) {
            if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
                body->isKinematic = true;
            }
        }
        if (me->releaseAfter) {
            PoolManager::ReleaseObject(me->gameObject());
        }
    });
    return engine::Promise<void>::Resolved();
}

void ExplodeTrigger::Trigger() {
    if (auto* burst = GetComponent<ExplodeObject>()) {
        burst->Explode();
    }
}

void ExplodeTrigger::OnTriggerEnter(engine::Collider& /*other*/) {
    Trigger();
}

void ExplodeTrigger::OnCollisionEnter(engine::Collider& /*other*/, engine::Vector3 /*point*/,
                                      engine::Vector3 /*normal*/) {
    Trigger();
}

} // namespace vm
