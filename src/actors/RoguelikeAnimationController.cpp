/*
 * Turns a character's actions into animator parameters, tweens and spawned effects, and answers
 * with promises that resolve after a fixed time, not when a clip ends. Those waits run on
 * promiseTimer, which Update advances, so gameplay keeps its pace even on an object that has no
 * animator. The two weapon numbers say what the hands hold, while the weapon state says which pose
 * is active; SetWeaponItem changes the first and SwitchWeapon brings the pose into line. The
 * attack side, the action drawn and the length of an attack follow from both. Callbacks of the
 * tweens and of the weapon switch hold handles, because the object may be gone when they run.
 */
#include "actors/RoguelikeAnimationController.h"

#include "actors/RoguelikeCharacterController.h"
#include "actors/WeaponSeams.h"
#include "data/ItemData.h"
#include "dungeon/MapObject.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "foundation/Utils.h"
#include "skills/EffectSpawn.h"
#include "skills/ISkill.h"
#include "skills/SkillCarrier.h"

#include <vector>

namespace vm {

namespace {

// A uniform whole number from `low` to `high`, both included.
int Between(int low, int high) {
    // The engine's whole-number Range leaves out its upper bound, hence the added one: Between(1,
    // 3) asks for Range(1, 4) and yields 1, 2 or 3.
    return engine::Random::Range(low, high + 1);
}

// One matching hand is enough to shorten a one-handed attack from 1.0 to 0.75 seconds, whichever
// hand then strikes.
bool OneHandedQuick(int left, int right) {
    return left == 8 || left == 10 || left == 16 || right == 9 || right == 11 || right == 17;
}

// An anchor that was never set, or whose object has been destroyed, falls back to the character
// itself, so callers get a usable reference without a test of their own.
engine::GameObject& OrSelf(const engine::Handle<engine::GameObject>& anchor,
                           engine::GameObject& self) {
    engine::GameObject* found = anchor.Get();
    return found != nullptr ? *found : self;
}

} // namespace

// Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
RoguelikeAnimationController::RoguelikeAnimationController() {
    UpdateOnlyAdvances<RoguelikeAnimationController>(promiseTimer);
}

void RoguelikeAnimationController::Awake() {
    characterController = GetComponent<RoguelikeCharacterController>();
    animator = GetComponent<engine::Animator>();
    effectContainer = engine::Find("Effect");
    // Remembered once, before anything rescales the object, so that Rise has a fixed size to
    // return to however often the character is revived.
    restScale_ = transform().localScale();
}

// Moves the character forward and back in two chained tweens. The flag stays up until the return
// has finished: a second lunge started halfway would take the displaced position for its rest and
// leave the character standing off its place.
void RoguelikeAnimationController::Lunge() {
    if (lunging_) {
        return;
    }
    lunging_ = true;
    engine::GameObject& self = gameObject();
    // Taken before the delay and carried into the callback, so the way back ends exactly where the
    // character stood when the attack began.
    const engine::Vector3 rest = transform().position();
    const engine::Vector3 reach = rest + transform().forward() * LungeDistance;
    engine::Handle<RoguelikeAnimationController> me = this;
    engine::Engine::Current()
        .tweens()
        .Move(self, reach, LungeOutSeconds)
        .SetDelay(LungeDelaySeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([me, rest]() {
            RoguelikeAnimationController* looks = me.Get();
            if (looks == nullptr) {
                return;
            }
            engine::Engine::Current()
                .tweens()
                .Move(looks->gameObject(), rest, LungeBackSeconds)
                .SetEase(engine::Ease::InOutQuad)
                .OnComplete([me]() {
                    if (RoguelikeAnimationController* done = me.Get()) {
                        done->lunging_ = false;
                    }
                });
        });
}

// Splits FlashSeconds into 30% for fading down and 70% for coming back. The return goes to full
// opacity, not to whatever the alpha was before.
void RoguelikeAnimationController::Flash() {
    engine::Handle<engine::GameObject> self = &gameObject();
    engine::Engine::Current()
        .tweens()
        .Fade(gameObject(), FlashAlpha, FlashSeconds * 0.3f)
        .OnComplete([self]() {
            if (engine::GameObject* object = self.Get()) {
                engine::Engine::Current().tweens().Fade(*object, 1.0f, FlashSeconds * 0.7f);
            }
        });
}

// Stops at BodyAlpha and leaves the object there; Rise is what brings it back to full opacity.
void RoguelikeAnimationController::FadeToBody() {
    engine::Engine::Current().tweens().Fade(gameObject(), BodyAlpha, DeathSeconds);
}

void RoguelikeAnimationController::Rise() {
    // The shrink is immediate and the growth is tweened. Both use the remembered scale and not the
    // current one, so repeated revivals don't make the character smaller each time. OutBack
    // overshoots a little before it settles.
    transform().SetLocalScale(restScale_ * 0.6f);
    auto& tweens = engine::Engine::Current().tweens();
    tweens.Scale(gameObject(), restScale_, ReviveSeconds).SetEase(engine::Ease::OutBack);
    tweens.Fade(gameObject(), 1.0f, ReviveSeconds);
}

void RoguelikeAnimationController::Update() {
    // Waits handed out by this class make progress only here; without this call their promises
    // would stay pending.
    promiseTimer.Update(engine::Time::deltaTime());
}

void RoguelikeAnimationController::SetTrigger(const char* name) {
    if (engine::Animator* a = Anim()) {
        a->SetTrigger(name);
    }
}

void RoguelikeAnimationController::SetInteger(const char* name, int value) {
    if (engine::Animator* a = Anim()) {
        a->SetInteger(name, value);
    }
}

void RoguelikeAnimationController::SetBool(const char* name, bool value) {
    if (engine::Animator* a = Anim()) {
        a->SetBool(name, value);
    }
}

// Fires the trigger and starts the wait at the same moment. The seconds are the caller's measure
// of the move, so a change of clip length needs its constant changed too.
engine::Promise<void> RoguelikeAnimationController::Triggered(const char* trigger, float seconds) {
    SetTrigger(trigger);
    return promiseTimer.WaitFor(seconds);
}

void RoguelikeAnimationController::Play(const std::string& trigger) {
    if (engine::Animator* a = Anim()) {
        a->SetTrigger(trigger);
    }
}

// The relaxed pose is left before a fight move is chosen. Field and animator parameter change
// together, since Attack and Cast pick their branch by the field while the animator reads the
// integer. Other weapon states are left alone.
void RoguelikeAnimationController::LeaveRelax() {
    if (weapon == Weapon::RELAX) {
        weapon = Weapon::UNARMED;
        SetInteger("Weapon", 0);
    }
}

void RoguelikeAnimationController::Walk(float speed) {
    if (engine::Animator* a = Anim()) {
        a->SetFloat("Velocity Z", speed);
        a->SetBool("Moving", true);
    }
}

void RoguelikeAnimationController::StopMove() {
    SetBool("Moving", false);
}

engine::Promise<void> RoguelikeAnimationController::Alert() {
    SetBool("Alert", true);
    return promiseTimer.WaitFor(AlertSeconds);
}

engine::Promise<void> RoguelikeAnimationController::Attack() {
    // The -1 stands for no preset, so the action number is drawn at random. SkillAttack given -1
    // behaves the same way.
    return Attack(GetAttackSide(), -1);
}

engine::Promise<void> RoguelikeAnimationController::SkillAttack(int presetAttackNumber) {
    return Attack(GetAttackSide(), presetAttackNumber);
}

// Picks an action number and a duration from the weapon state, then sets the animator going and
// lunges. For example, with the state ARMED, the left hand empty and 9 in the right, the side is
// 2, the action is drawn from 8 to 14 and the wait is 0.75 seconds; with 15 in the right it is 5
// to 8 and 1.0 second.
engine::Promise<void> RoguelikeAnimationController::Attack(int attackSide, int presetAttackNumber) {
    LeaveRelax();
    int number = 0;
    float wait = 0.75f;
    switch (weapon) {
    case Weapon::UNARMED:
    case Weapon::ARMED:
    case Weapon::ARMEDSHIELD: {
        const float oneHanded = OneHandedQuick(weaponNumberLeft, weaponNumberRight) ? 0.75f : 1.0f;
        wait = oneHanded;
        if (attackSide == 2) {
            SetInteger("AttackSide", 2);
            number = weaponNumberRight == 9    ? Between(8, 14)
                     : weaponNumberRight == 15 ? Between(5, 8)
                     : weaponNumberRight == 19 ? Between(1, 7)
                                               : Between(4, 6);
        } else if (attackSide == 3) {
            number = Between(1, 3);
            // An attack with both hands takes 0.75 seconds whatever the hands hold, overriding the
            // one-handed choice above.
            wait = 0.75f;
        } else if (attackSide == 1) {
            SetInteger("AttackSide", 1);
            number = weaponNumberLeft == 8    ? Between(1, 7)
                     : weaponNumberLeft == 14 ? Between(1, 4)
                                              : Between(1, 3);
        }
        break;
    }
    case Weapon::TWOHANDSWORD:
        number = Between(1, 10);
        wait = 1.1f;
        break;
    case Weapon::TWOHANDSPEAR:
        number = Between(1, 9);
        wait = 1.1f;
        break;
    case Weapon::RIFLE:
        number = Between(1, 2);
        wait = 1.1f;
        break;
    case Weapon::SHIELD:
        number = 1;
        wait = 1.1f;
        break;
    case Weapon::TWOHANDAXE:
        number = Between(1, 5);
        wait = 1.5f;
        break;
    case Weapon::STAFF:
        number = Between(1, 5);
        wait = 1.0f;
        break;
    default:
        number = Between(1, 5);
        wait = 0.75f;
        break;
    }
    engine::Promise<void> done = promiseTimer.WaitFor(wait);
    // A preset replaces only the number drawn; the wait still comes from the weapon state.
    if (presetAttackNumber != -1) {
        number = presetAttackNumber;
    }
    engine::Debug::Log("atn = " + std::to_string(number));
    // The number is set before the trigger, so that the transition the trigger starts already
    // finds the action it should play.
    SetInteger("Action", number);
    SetTrigger(attackSide == 3 ? "AttackDualTrigger" : "AttackTrigger");
    Lunge();
    return done;
}

// Starts a cast, or ends the running one when the side is 0. A started cast keeps isCasting set
// after its promise resolves; it takes a later call with side 0 to clear it. Side 0 with no cast
// running starts one like the other sides.
engine::Promise<void> RoguelikeAnimationController::Cast(int attackSide, const std::string& type,
                                                         int attackNumber) {
    LeaveRelax();
    if (attackSide == 0 && isCasting) {
        SetTrigger("CastEndTrigger");
        isCasting = false;
        return promiseTimer.WaitFor(CastSeconds);
    }
    // Side 4 lets the held weapons decide: 3 with both hands empty, 1 with only the right filled,
    // 2 with only the left filled.
    if (attackSide == 4) {
        const bool left = weaponNumberLeft != 0;
        const bool right = weaponNumberRight != 0;
        if (!left && !right) {
            SetInteger("LeftRight", 3);
        } else if (right && !left) {
            SetInteger("LeftRight", 1);
        } else if (left && !right) {
            SetInteger("LeftRight", 2);
        }
    } else {
        SetInteger("LeftRight", attackSide);
    }
    int bound = 3;
    if (weapon == Weapon::UNARMED || weapon == Weapon::TWOHANDBOW || weapon == Weapon::STAFF ||
        weapon == Weapon::ARMED) {
        // The types share one Action range in steps of two. With a draw of 1 or 2, buff uses 1 to
        // 2, AOE 3 to 4 and summon 5 to 6. A given attackNumber is shifted likewise, so 2 with AOE
        // becomes 4.
        if (attackNumber == -1) {
            attackNumber = Between(1, 2);
        }
        if (type == "buff") {
            SetInteger("Action", attackNumber);
        } else if (type == "AOE") {
            SetInteger("Action", attackNumber + 2);
        } else if (type == "summon") {
            SetInteger("Action", attackNumber + 4);
        }
        // An attack cast draws from two actions in these four weapon states and from three in the
        // others.
        bound = 2;
    }
    if (type == "attack") {
        SetInteger("Action", Between(1, bound));
        SetTrigger("AttackCastTrigger");
    } else {
        SetTrigger("CastTrigger");
    }
    isCasting = true;
    return promiseTimer.WaitFor(CastSeconds);
}

engine::Promise<void> RoguelikeAnimationController::GetHit() {
    StopMove();
    auto* map = GetComponent<MapObject>();
    // Objects on the map that are not characters skip the hit clip and only flash. With no
    // MapObject at all the owner counts as a character.
    if (map == nullptr || map->isCharacter) {
        LeaveRelax();
        // A blocked hit draws from the first two actions only, an open one from all five.
        SetInteger("Action", isBlocking ? Between(1, 2) : Between(1, 5));
        SetTrigger("GetHitTrigger");
    }
    Flash();
    return promiseTimer.WaitFor(GetHitSeconds);
}

engine::Promise<void> RoguelikeAnimationController::Death() {
    auto* map = GetComponent<MapObject>();
    if (map == nullptr || map->isCharacter) {
        if (engine::Animator* a = Anim()) {
            // An animator trigger stays set until a transition consumes it. A hit still pending
            // from the fatal blow could otherwise play after the death clip has been asked for.
            a->ResetTrigger("GetHitTrigger");
            a->SetTrigger("Death1Trigger");
        }
    }
    FadeToBody();
    return promiseTimer.WaitFor(DeathSeconds);
}

engine::Promise<void> RoguelikeAnimationController::Revive() {
    SetTrigger("Revive1Trigger");
    Rise();
    engine::Handle<engine::Animator> handle = animator;
    // Clearing the trigger once the time is up keeps an unconsumed revival from firing later, for
    // instance at the next death. The returned promise includes this step.
    return promiseTimer.WaitFor(ReviveSeconds).Then([handle]() {
        if (engine::Animator* a = handle.Get()) {
            a->ResetTrigger("Revive1Trigger");
        }
    });
}

engine::Promise<void> RoguelikeAnimationController::Interact() {
    // Interact shares the Action parameter with attacks and casts, so it must set its own value
    // before the trigger.
    SetInteger("Action", 3);
    return Triggered("ActionTrigger", InteractSeconds);
}

engine::Promise<void> RoguelikeAnimationController::BossAttack() {
    // Uses the trigger of ordinary attacks but neither draws an Action nor lunges; the parameter
    // keeps its last value.
    return Triggered("AttackTrigger", BossAttackSeconds);
}

engine::Promise<void> RoguelikeAnimationController::BossSkill() {
    return Triggered("Summon", BossSkillSeconds);
}

engine::Promise<void> RoguelikeAnimationController::BossSkill2() {
    return Triggered("AttackCastTrigger", BossSkillSeconds);
}

engine::Promise<void> RoguelikeAnimationController::BossSkill3() {
    return Triggered("Jump", BossSkill3Seconds);
}

engine::Promise<void> RoguelikeAnimationController::BossSkill4() {
    return Triggered("Skill4Trigger", BossSkill4Seconds);
}

// A phase of the fifth boss move holds its bool for its wait and lets it go after: a bool left
// on would neither start its clip at the next use nor stay out of the way of the clips after.
engine::Promise<void> RoguelikeAnimationController::HeldPhase(const char* name, float seconds) {
    SetBool(name, true);
    engine::Handle<RoguelikeAnimationController> self(this);
    // Only the pointer to the name is kept, so the text must outlive the wait; the three phases
    // pass literals, which do. The returned promise resolves after the bool is off, so a phase
    // chained to it starts with the previous one released.
    return promiseTimer.WaitFor(seconds).Then([self, name]() {
        if (RoguelikeAnimationController* me = self.Get()) {
            me->SetBool(name, false);
        }
    });
}

engine::Promise<void> RoguelikeAnimationController::BossSkill5() {
    return HeldPhase("Skill5Casting", BossSkill5Seconds);
}

engine::Promise<void> RoguelikeAnimationController::BossSkill5P2() {
    return HeldPhase("Skill5Run", BossSkill5P2Seconds);
}

engine::Promise<void> RoguelikeAnimationController::BossSkill5P3() {
    return HeldPhase("Skill5Hit", BossSkill5P3Seconds);
}

engine::Promise<void> RoguelikeAnimationController::PlayEffectWait(const std::string& path) {
    // An effect is decoration: the move still takes its time.
    SpawnEffect(path, gameObject(), engine::Vector3(0, 0, 0));
    return promiseTimer.WaitFor(PlayEffectSeconds);
}

void RoguelikeAnimationController::SetSpeed(float speed) {
    if (engine::Animator* a = Anim()) {
        a->SetFloat("AnimationSpeed", speed);
    }
}

// Spawns an effect after the delay and removes it after the duration. The place and direction are
// worked out at the call, so the effect appears where the hand or target was then, even if it has
// moved since. With a delay of 0.5 and a duration of 2, it appears at 0.5 seconds and is destroyed
// at 2.5.
engine::Promise<void> RoguelikeAnimationController::AnimateParticleResource(
    const std::string& path, ISkill& skill, ParticlePositionType type, const std::string& tag,
    float delay, float duration) {
    engine::GameObject& self = gameObject();
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity();
    engine::GameObject* parent = effectContainer.Get();
    engine::GameObject* aim = skill.target();
    // Hand effects point at the target's body anchor when it has one, otherwise at the target
    // object itself. TARGET_TOP uses the object's own position and ignores the anchor.
    engine::GameObject* aimBody = aim;
    if (aim != nullptr) {
        if (auto* looks = aim->GetComponent<RoguelikeAnimationController>()) {
            if (engine::GameObject* b = looks->body.Get()) {
                aimBody = b;
            }
        }
    }
    auto fromHand = [&](engine::GameObject& hand) {
        position = hand.transform().position();
        if (aimBody != nullptr) {
            const engine::Vector3 toward = aimBody->transform().position() - position;
            // A zero vector has no direction to look along; in that case the identity rotation
            // stays.
            if (toward.sqrMagnitude() > 0) {
                rotation = engine::Quaternion::LookRotation(toward);
            }
        }
    };
    switch (type) {
    case ParticlePositionType::LEFT_HAND:
        fromHand(OrSelf(castL, self));
        break;
    case ParticlePositionType::RIGHT_HAND:
        fromHand(OrSelf(castR, self));
        break;
    case ParticlePositionType::FRONT: {
        engine::GameObject& front = OrSelf(frontPos, self);
        // Only the front effect hangs under its anchor and so moves along with it; the other kinds
        // go under the shared effect container.
        parent = &front;
        position = front.transform().position();
        rotation = front.transform().rotation();
        break;
    }
    case ParticlePositionType::TARGET_TOP:
        if (aim != nullptr) {
            position = aim->transform().position();
        }
        break;
    }
    engine::Handle<engine::GameObject> parentHandle = parent;
    // Shared between the two steps below: the first stores the spawned effect, the second looks it
    // up. Being a handle, it reads null if the effect has already removed itself.
    auto spawned = std::make_shared<engine::Handle<engine::GameObject>>();
    ISkill* carried = &skill;
    return promiseTimer.WaitFor(delay)
        .Then([this, path, parentHandle, position, rotation, tag, spawned, carried, duration]() {
            engine::GameObject* under = parentHandle.Get();
            engine::GameObject& effect =
                Utils::Instantiate(path, under != nullptr ? &under->transform() : nullptr);
            if (auto* carrier = effect.GetComponent<SkillCarrier>()) {
                carrier->skill = carried;
            }
            // Set after the parent has been given, so that the effect ends up at the computed
            // place and not at an offset from its parent.
            effect.transform().SetPosition(position);
            effect.transform().SetRotation(rotation);
            effect.tag = tag;
            *spawned = &effect;
            return promiseTimer.WaitFor(duration);
        })
        .Then([spawned, duration]() {
            engine::GameObject* effect = spawned->Get();
            // A duration of 0 means the effect isn't destroyed here and its end is left to the
            // effect itself.
            if (duration != 0 && effect != nullptr) {
                engine::Engine::Current().Destroy(*effect);
            }
        });
}

void RoguelikeAnimationController::SetWeaponItem(const ItemData* itemData) {
    auto* map = GetComponent<MapObject>();
    // Only players take their hand numbers from an item. Here a missing MapObject means no change,
    // unlike in GetHit and Death.
    if (map == nullptr || !map->IsPlayer()) {
        return;
    }
    std::optional<UIItemSubType> kind;
    if (itemData != nullptr) {
        kind = itemData->ItemSubType();
    }
    // Without an item the empty kind is still looked up, so the table decides what bare hands
    // mean. A kind with no entry keeps the earlier numbers. Nothing is shown yet: the pose changes
    // when SwitchWeapon runs.
    if (auto numbers = PlayerWeaponNumbers(kind)) {
        weaponNumberLeft = numbers->first;
        weaponNumberRight = numbers->second;
    }
}

// Maps a weapon number to the pose: 0 to 6 are the enum values themselves, -1 is relaxed, 18 is
// the rifle, and 7 to 17 and 19 are one-handed. Numbers outside these leave the pose unchanged.
void RoguelikeAnimationController::SetWeaponState(int weaponNumber) {
    if (weaponNumber >= 0 && weaponNumber <= 6) {
        weapon = static_cast<Weapon>(weaponNumber);
    } else if (weaponNumber == -1) {
        weapon = Weapon::RELAX;
    } else if ((weaponNumber >= 7 && weaponNumber <= 17) || weaponNumber == 19) {
        weapon = Weapon::ARMED;
        engine::Animator* a = Anim();
        // A 7 in the animator's left hand turns the one-handed pose into a shield pose:
        // ARMEDSHIELD if the right hand holds something as well, SHIELD if it is empty.
        if (a != nullptr && a->GetInteger("LeftWeapon") == 7) {
            weapon = a->GetInteger("RightWeapon") != 0 ? Weapon::ARMEDSHIELD : Weapon::SHIELD;
        }
    } else if (weaponNumber == 18) {
        weapon = Weapon::RIFLE;
    }
}

engine::Promise<void> RoguelikeAnimationController::SwitchWeapon(const ItemData* itemData) {
    // The numbers must be stored first, because the overload below reads them at once to build its
    // list.
    SetWeaponItem(itemData);
    return SwitchWeapon();
}

// Switches the hands one after the other, right before left, each taking SwitchSecondsPerHand.
// With 9 on the right and 8 on the left the promise takes two such spans, and the pose of the left
// is set last. The numbers are copied up front, so changing them meanwhile doesn't disturb a
// running switch.
engine::Promise<void> RoguelikeAnimationController::SwitchWeapon() {
    std::vector<int> numbers;
    if (weaponNumberRight != 0) {
        numbers.push_back(weaponNumberRight);
    }
    if (weaponNumberLeft != 0) {
        numbers.push_back(weaponNumberLeft);
    }
    if (numbers.empty()) {
        // Two empty hands still need one switch, to 0, so that the animator leaves the previous
        // weapon.
        numbers.push_back(0);
    }
    // Blocked right away, before the first link runs, and released by the last link after the
    // final hand's wait.
    canAction_ = false;
    engine::Promise<void> chain = engine::Promise<void>::Resolved();
    engine::Handle<RoguelikeAnimationController> self = this;
    for (int number : numbers) {
        chain = chain.Then([self, number]() {
            RoguelikeAnimationController* me = self.Get();
            if (me == nullptr) {
                // If the character is gone, the remaining links finish without waiting, so whoever
                // waits on the chain is still answered.
                return engine::Promise<void>::Resolved();
            }
            if (auto* weapons = me->GetComponent<IHeldWeapons>()) {
                // Its routines run on their own; each hand is given its second.
                weapons->SwitchWeapon(number);
            } else {
                // Each hand takes its weapon at the clip's switch moment; the pose follows it.
                me->SetInteger("Weapon", number);
                me->SetTrigger("WeaponUnsheathTrigger");
                me->SetWeaponState(number);
            }
            return me->promiseTimer.WaitFor(SwitchSecondsPerHand);
        });
    }
    return chain.Then([self]() {
        if (RoguelikeAnimationController* me = self.Get()) {
            me->canAction_ = true;
        }
    });
}

// Enters battle once: a call while already in battle resolves at once and doesn't draw again.
// Without a character controller there is no mode to check, and the weapons are drawn on each
// call.
engine::Promise<void> RoguelikeAnimationController::ShowWeapon() {
    RoguelikeCharacterController* root = characterController.Get();
    if (root != nullptr && root->mode == RoguelikeCharacterController::CharacterMode::Battle) {
        return engine::Promise<void>::Resolved();
    }
    if (root != nullptr) {
        // Set before the drawing starts, so a second call during the switch returns early and
        // doesn't start another.
        root->mode = RoguelikeCharacterController::CharacterMode::Battle;
    }
    // The alert runs alongside the switch and its promise is dropped; callers wait for the weapons
    // only.
    Alert();
    return SwitchWeapon();
}

// The counterpart of ShowWeapon, acting only when the mode is Battle. The weapon numbers are kept,
// so the next ShowWeapon draws the same weapons again.
engine::Promise<void> RoguelikeAnimationController::Peace() {
    RoguelikeCharacterController* root = characterController.Get();
    if (root == nullptr || root->mode != RoguelikeCharacterController::CharacterMode::Battle) {
        return engine::Promise<void>::Resolved();
    }
    root->mode = RoguelikeCharacterController::CharacterMode::Peace;
    if (auto* weapons = GetComponent<IHeldWeapons>()) {
        weapons->SwitchWeapon(-1);
    } else {
        SetInteger("Weapon", -1);
        SetTrigger("WeaponSheathTrigger");
        // Puts the pose at RELAX, which LeaveRelax ends at the next attack, cast or hit.
        SetWeaponState(-1);
    }
    return promiseTimer.WaitFor(SwitchSecondsPerHand);
}

// Gives 3 for both hands, 2 for the right alone and 1 for the left alone. Bare hands also give 1,
// so an unarmed attack counts as a left one and draws its action from 1 to 3.
int RoguelikeAnimationController::GetAttackSide() const {
    if (weaponNumberLeft > 0 && weaponNumberRight > 0) {
        return 3;
    }
    if (weaponNumberRight > 0) {
        return 2;
    }
    return 1;
}

} // namespace vm
