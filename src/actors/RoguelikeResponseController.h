#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

namespace engine {
class Collider;
}

namespace vm {

class ISkill;

// The target's side of a skill: the result, the hit effect, the HIT phase, facing the attacker,
// telling the AI, and handing the result to the ability component. Projectiles reach it
// through the skill they carry.
class RoguelikeResponseController : public engine::Component {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    RoguelikeResponseController() { UpdateOnlyAdvances<RoguelikeResponseController>(promiseTimer); }
    engine::PromiseTimer promiseTimer;
    // Where the last skill came from.
    engine::Vector3 hitPoint;

    void Update() override;
    engine::Promise<void> ApplySkill(ISkill& skill, engine::GameObject* source);
    // The skill of a carrier object that touched this character.
    void OnSkillHit(engine::GameObject& source);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collider& other, engine::Vector3 point,
                          engine::Vector3 normal) override;
    void OnParticleCollision(engine::GameObject& other) override;

private:
    // A carrier's skill once per target, and never on the skill's own user.
    bool TakeCarried(engine::GameObject& carrierObject, ISkill*& skill);
};

} // namespace vm
