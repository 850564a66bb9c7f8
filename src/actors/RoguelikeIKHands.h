#pragma once

#include "actors/WeaponSeams.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

namespace engine {
class GameObject;
}

namespace vm {

// Lays the left hand on the grip of a two-handed weapon while it is drawn: the weights blend
// in over a second after the draw begins and out at once when it is put away, and the animator's
// IK pass reads them. The hand object follows the goal by its weight, so the hand is seen on
// the grip.
class RoguelikeIKHands : public engine::Component, public engine::IAnimatorIK {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    RoguelikeIKHands() { UpdateOnlyAdvances<RoguelikeIKHands>(promiseTimer); }
    engine::Handle<engine::Animator> animator;
    engine::Handle<IHeldWeapons> weaponController;
    // The left hand (template); the IK pass runs only when it is set.
    engine::Handle<engine::GameObject> leftHandObj;
    // What the left hand reaches for, and the grip of the weapon being drawn.
    engine::Handle<engine::GameObject> attachLeft;
    engine::Handle<engine::GameObject> blendToTransform;
    float leftHandPositionWeight = 0;
    float leftHandRotationWeight = 0;
    engine::PromiseTimer promiseTimer;

    void Awake() override;
    void Update() override;
    void OnAnimatorIK(engine::Animator& animator) override;
    // With no hand, or the hand at rest and its goal's weights written, a pass changes nothing.
    bool IKSettled(const engine::Animator& animator) const override;

    // Only the weapons held with both hands at a grip (1, 2, 5, 18) blend; any other number,
    // and a weapon whose model has no grip, leaves the hand as it is.
    engine::Promise<void> _BlendIK(bool blendOn, float delay, float timeToBlend, int weapon);
    // The grip (first child of the model) of 1, 2, 3, 5 and 18 into blendToTransform; false
    // when the weapon has none.
    bool GetCurrentWeaponAttachPoint(int weapon);

private:
    engine::Vector3 handRest_{};
    bool handRestKnown_ = false;
};

} // namespace vm
