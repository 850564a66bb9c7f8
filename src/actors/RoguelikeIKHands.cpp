/*
 * Blends the weights of the left hand over time and applies them in the animator's IK pass.
 * _BlendIK looks up the grip, waits out the delay on promiseTimer and then moves the weights step
 * by step; Update drives that timer. OnAnimatorIK passes the weights on and places the hand
 * object, and IKSettled compares the same state to tell whether another pass is needed.
 */
#include "actors/RoguelikeIKHands.h"

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <memory>

namespace vm {

void RoguelikeIKHands::Awake() {
    animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    weaponController = GetComponent<IHeldWeapons>();
}

void RoguelikeIKHands::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

bool RoguelikeIKHands::GetCurrentWeaponAttachPoint(int weapon) {
    // For any other number the grip found last stays in place, and the result only tells whether
    // it still exists.
    if (weapon != 1 && weapon != 2 && weapon != 3 && weapon != 5 && weapon != 18) {
        return blendToTransform.Get() != nullptr;
    }
    IHeldWeapons* weapons = weaponController.Get();
    engine::GameObject* model = weapons != nullptr ? weapons->Model(weapon) : nullptr;
    if (model == nullptr || model->transform().childCount() == 0) {
        // Cleared so that the grip of an earlier weapon is not taken for this one's.
        blendToTransform = nullptr;
        return false;
    }
    blendToTransform = &model->transform().children().front()->gameObject();
    return true;
}

engine::Promise<void> RoguelikeIKHands::_BlendIK(bool blendOn, float delay, float timeToBlend,
                                                 int weapon) {
    // Weapon 20 is held with both hands but has no model and so no grip: nothing to reach for.
    if (weapon != 1 && weapon != 2 && weapon != 5 && weapon != 18) {
        // Weapon 3 ends here too, although its grip can be looked up. The promise is already
        // resolved, so a caller can chain on it either way.
        return engine::Promise<void>::Resolved();
    }
    if (!GetCurrentWeaponAttachPoint(weapon)) {
        return engine::Promise<void>::Resolved();
    }
    const float from = blendOn ? 0.0f : 1.0f;
    const float to = blendOn ? 1.0f : 0.0f;
    // The callbacks run later from the timer, so they hold a handle and test it instead of relying
    // on `this`.
    engine::Handle<RoguelikeIKHands> self = this;
    // The progress is shared because the lambdas capture by value and the inner one must carry it
    // from one call to the next.
    auto t = std::make_shared<float>(0.0f);
    return promiseTimer.WaitFor(delay).Then([self, t, from, to, timeToBlend]() {
        RoguelikeIKHands* me = self.Get();
        if (me == nullptr) {
            return engine::Promise<void>::Resolved();
        }
        return me->promiseTimer.WaitUntil(
            [self, t, from, to, timeToBlend](const engine::TimeData& time) {
                RoguelikeIKHands* hands = self.Get();
                if (hands == nullptr) {
                    // True ends the wait when the component is gone.
                    return true;
                }
                *t += timeToBlend > 0 ? time.deltaTime / timeToBlend : 1.0f;
                hands->attachLeft = hands->blendToTransform;
                // With timeToBlend 1 and steps of 0.25 s, blending on gives 0.25, 0.5, 0.75 and 1,
                // and the fourth step ends the wait. A timeToBlend of 0 adds 1 at once, so a
                // single step does it all.
                const float weight = engine::Mathf::Lerp(from, to, *t);
                hands->leftHandPositionWeight = weight;
                hands->leftHandRotationWeight = weight;
                // The pass of this frame carries the new weights to the animator.
                if (engine::Animator* a = hands->animator.Get()) {
                    a->WakeIKPass();
                }
                return *t >= 1.0f;
            });
    });
}

bool RoguelikeIKHands::IKSettled(const engine::Animator& target) const {
    const engine::GameObject* hand = leftHandObj.Get();
    if (hand == nullptr) {
        return true;
    }
    using Goal = engine::AvatarIKGoal;
    // False until a first pass has recorded the rest position, and for as long as a grip is
    // attached, since the grip can move and the goal must then be written again.
    return handRestKnown_ && attachLeft.Get() == nullptr &&
           target.GetIKPositionWeight(Goal::LeftHand) ==
               engine::Mathf::Clamp01(leftHandPositionWeight) &&
           target.GetIKRotationWeight(Goal::LeftHand) ==
               engine::Mathf::Clamp01(leftHandRotationWeight) &&
           hand->activeSelf() == (leftHandPositionWeight > 0.0f) &&
           hand->transform().localPosition() == handRest_;
}

void RoguelikeIKHands::OnAnimatorIK(engine::Animator& target) {
    engine::GameObject* hand = leftHandObj.Get();
    if (hand == nullptr) {
        return;
    }
    using Goal = engine::AvatarIKGoal;
    target.SetIKPositionWeight(Goal::LeftHand, leftHandPositionWeight);
    target.SetIKRotationWeight(Goal::LeftHand, leftHandRotationWeight);
    // Recorded once, before this method first moves the hand; a later reading could take a
    // displaced position for the rest.
    if (!handRestKnown_) {
        handRest_ = hand->transform().localPosition();
        handRestKnown_ = true;
    }
    // The hand is drawn only while it holds a grip.
    hand->SetActive(leftHandPositionWeight > 0.0f);
    engine::GameObject* grip = attachLeft.Get();
    if (grip == nullptr) {
        // Nothing to reach for: the hand rests and the goal keeps no stale point.
        hand->transform().SetLocalPosition(handRest_);
        return;
    }
    const engine::Vector3 goal = grip->transform().position();
    target.SetIKPosition(Goal::LeftHand, goal);
    target.SetIKRotation(Goal::LeftHand, grip->transform().rotation());
    engine::Transform* parent = hand->transform().parent();
    // handRest_ is local to the parent while the goal is in world space, so it is converted before
    // the two are mixed. At weight 0.25 the hand stands a quarter of the way from rest to grip.
    const engine::Vector3 rest = parent != nullptr ? parent->TransformPoint(handRest_) : handRest_;
    hand->transform().SetPosition(engine::Vector3::Lerp(rest, goal, leftHandPositionWeight));
}

} // namespace vm
