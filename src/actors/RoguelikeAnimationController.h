#pragma once

#include "actors/CombatSeams.h"
#include "actors/Weapon.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PromiseTimer.h"

#include <string>

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace vm {

class ISkill;
class ItemData;
class RoguelikeCharacterController;

// Drives a character's animator: every move is one call that sets the animator's parameters and
// returns a promise that resolves after the time the rules give that move. It also keeps the
// weapon numbers of both hands and the pose family they give, and places skill effects at the
// hands, in front of the character or on its target.
class RoguelikeAnimationController : public engine::Component, public ICharacterAnimation {
public:
    // The moves' waits, in game seconds.
    static constexpr float AlertSeconds = 0.5f;
    static constexpr float CastSeconds = 0.1f;
    static constexpr float GetHitSeconds = 0.5f;
    static constexpr float DeathSeconds = 0.3f;
    static constexpr float ReviveSeconds = 0.5f;
    static constexpr float InteractSeconds = 0.8f;
    static constexpr float BossAttackSeconds = 0.56f;
    static constexpr float BossSkillSeconds = 0.792f;
    static constexpr float BossSkill3Seconds = 0.96f;
    static constexpr float BossSkill4Seconds = 1.0f;
    static constexpr float BossSkill5Seconds = 0.68f;
    static constexpr float BossSkill5P2Seconds = 0.4f;
    static constexpr float BossSkill5P3Seconds = 1.1f;
    static constexpr float PlayEffectSeconds = 0.3f;
    static constexpr float SwitchSecondsPerHand = 1.0f;

    RoguelikeAnimationController();

    // Anchors of the template; a missing one stands for the character's own object.
    engine::Handle<engine::GameObject> castR, castL, body, leftHand, rightHand, frontPos, effectPos;
    Weapon weapon = Weapon::RELAX;
    int weaponNumberLeft = 0;
    int weaponNumberRight = 0;
    bool isCasting = false;
    // Narrows the hit reactions; a template value.
    bool isBlocking = false;
    engine::Handle<RoguelikeCharacterController> characterController;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> effectContainer;
    engine::PromiseTimer promiseTimer;

    bool canAction() const { return canAction_; }
    void SetCanAction(bool value) { canAction_ = value; }

    void Awake() override;
    void Update() override;

    // The combat core's view of the character's moves.
    engine::GameObject* EffectAnchor() const override { return effectPos.Get(); }
    int LeftWeapon() const override { return weaponNumberLeft; }
    int RightWeapon() const override { return weaponNumberRight; }
    engine::Promise<void> ShowWeapon() override;
    void Play(const std::string& trigger) override;
    void Walk(float speed) override;
    void StopMove() override;
    engine::Promise<void> GetHit() override;
    engine::Promise<void> Death() override;
    engine::Promise<void> Revive() override;
    void PlayEffect(const std::string& path) override { PlayEffectWait(path); }
    engine::Promise<void> Attack() override;
    engine::Promise<void> Interact() override;
    bool IsDualWeapon() const override { return weaponNumberLeft > 0 && weaponNumberRight > 0; }

    engine::Promise<void> Alert();
    engine::Promise<void> SkillAttack(int presetAttackNumber);
    engine::Promise<void> Attack(int attackSide, int presetAttackNumber);
    engine::Promise<void> Cast(int attackSide, const std::string& type, int attackNumber);
    engine::Promise<void> BossAttack();
    engine::Promise<void> BossSkill();
    engine::Promise<void> BossSkill2();
    engine::Promise<void> BossSkill3();
    engine::Promise<void> BossSkill4();
    engine::Promise<void> BossSkill5();
    engine::Promise<void> BossSkill5P2();
    engine::Promise<void> BossSkill5P3();
    // The pooled effect at `path` under the character; resolves when it has had its moment.
    engine::Promise<void> PlayEffectWait(const std::string& path);
    void SetSpeed(float speed);
    engine::Promise<void> AnimateParticleResource(const std::string& path, ISkill& skill,
                                                  ParticlePositionType type, const std::string& tag,
                                                  float delay, float duration);
    engine::Promise<void> SwitchWeapon(const ItemData* itemData);
    engine::Promise<void> SwitchWeapon();
    engine::Promise<void> Peace();
    // The player's weapon numbers from the weapon in hand (none: empty hands).
    void SetWeaponItem(const ItemData* itemData);
    void SetWeaponState(int weaponNumber);
    // 3 both hands, 1 the left (or none), 2 the right.
    int GetAttackSide() const;

    // Bound to clip events or kept for templates; the rules never call them.
    engine::Promise<void> Lock(bool /*lockMovement*/, bool /*lockAction*/, bool /*timed*/,
                               float /*delayTime*/, float lockTime) {
        return promiseTimer.WaitFor(lockTime);
    }
    engine::Promise<void> Channeling() { return engine::Promise<void>::Resolved(); }
    void Run() {}
    void Dead() {}
    void UserItem() {}
    bool Pickup() { return true; }

    // How the moves read on screen, in game seconds and tile units.
    static constexpr float LungeDelaySeconds = 0.05f;
    static constexpr float LungeOutSeconds = 0.15f;
    static constexpr float LungeBackSeconds = 0.2f;
    static constexpr float LungeDistance = 0.3f;
    static constexpr float FlashSeconds = 0.2f;
    static constexpr float FlashAlpha = 0.3f;
    static constexpr float BodyAlpha = 0.45f;

private:
    // The looks of the moves: a lunge toward what the character faces and back, a flash, the
    // fade to a body, the rise of a revival. They only touch the transform and the look's alpha.
    void Lunge();
    void Flash();
    void FadeToBody();
    void Rise();
    void LeaveRelax();
    engine::Animator* Anim() const { return animator.Get(); }
    void SetTrigger(const char* name);
    void SetInteger(const char* name, int value);
    void SetBool(const char* name, bool value);
    engine::Promise<void> Triggered(const char* trigger, float seconds);
    engine::Promise<void> HeldPhase(const char* name, float seconds);

    bool canAction_ = true;
    engine::Vector3 restScale_{1, 1, 1};
    bool lunging_ = false;
};

} // namespace vm
