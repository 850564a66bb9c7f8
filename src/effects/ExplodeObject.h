#pragma once

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

#include <vector>

namespace engine {
class AudioSource;
class Collider;
class GameObject;
} // namespace engine

namespace vm {

class RoguelikeResponseController;

// The pieces of a breakable object and their rest pose: a burst throws them away from the last
// attacker, they freeze where they lie after a moment and the object goes back to its pool;
// every time the object is enabled its pieces are whole again.
class ExplodeObject : public engine::Component {
public:
    static constexpr float FreezeSeconds = 1.5f;

    float minForce = 0;
    float maxForce = 0;
    float radius = 0;
    // The object whose direct children are the pieces.
    engine::Handle<engine::GameObject> target;
    engine::Handle<engine::AudioSource> audioSource;
    std::vector<engine::AudioClip> audioClips;
    bool releaseAfter = true;
    engine::Handle<RoguelikeResponseController> responseController;
    engine::PromiseTimer promiseTimer;
    // The rest pose in world space, by child order (kept as the saved templates spell it).
    std::vector<engine::Vector3> orginalPos;
    std::vector<engine::Quaternion> orginalQua;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Resolves at once: the pieces fly, freeze and go back on their own time.
    engine::Promise<void> Explode();

private:
    std::vector<engine::GameObject*> Pieces() const;
};

// Bursts the object's pieces when anything touches it.
class ExplodeTrigger : public engine::Component {
public:
    ExplodeTrigger() { SkipFrameHooks(); }

    void Trigger();
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collider& other, engine::Vector3 point,
                          engine::Vector3 normal) override;
};

} // namespace vm
