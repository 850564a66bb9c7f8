/*
 * Switches a character between numbered weapons, with matching animator parameters, poses and
 * models. SwitchWeapon compares the requested number with the animator's "Weapon" state and the
 * numbers held in each hand, then chains SheathWeapon and UnSheathWeapon with timed waits. Both
 * start a clip through DoWeaponSwitch, which also queues the model change until the clip's event
 * clears isWeaponSwitching or a watchdog runs out. SetAnimator then records the outcome in
 * leftWeapon, rightWeapon and the animator. The waits live in promiseTimer, so nothing advances
 * without Update. dualSwitch handles both hands as a pair, and instantWeaponSwitch bypasses the
 * clips.
 */
#include "actors/RoguelikeWeaponController.h"

#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeIKHands.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/AudioManager.h"

#include <array>
#include <utility>

namespace vm {

namespace {

using Promise = engine::Promise<void>;

// Where each hand holds its weapon on the character's disc, along world x and z.
const engine::Vector3 kRightHand{0.34f, 0.0f, -0.12f};
const engine::Vector3 kLeftHand{-0.34f, 0.0f, -0.12f};
// A two-handed weapon lies across the body; its grip reaches toward the left hand.
const engine::Vector3 kAcross{0.18f, 0.0f, -0.2f};
const engine::Vector3 kGrip{-0.36f, 0.0f, 0.0f};

// Ties a weapon number to its name and to the member that holds its model, so that code can go
// from a number to a model without a switch statement.
struct ModelSlot {
    int number;
    const char* field;
    engine::Handle<engine::GameObject> RoguelikeWeaponController::*model;
};

// Lookups compare the number and not the array position. From 8 to 17 the even numbers are
// left-hand models and the odd ones their right-hand partners; ShowModel and the left/right
// stepping rely on this.
const std::array<ModelSlot, 19>& Slots() {
    using C = RoguelikeWeaponController;
    // The name is also the end of the look's path, so 9 loads "Weapon/swordR". Changing a string
    // here changes which look is used.
    static const std::array<ModelSlot, 19> slots = {{
        {1, "twoHandSword", &C::twoHandSword},
        {2, "twoHandSpear", &C::twoHandSpear},
        {3, "twoHandAxe", &C::twoHandAxe},
        {4, "twoHandBow", &C::twoHandBow},
        {5, "twoHandCrossbow", &C::twoHandCrossbow},
        {6, "staff", &C::staff},
        {7, "shield", &C::shield},
        {8, "swordL", &C::swordL},
        {9, "swordR", &C::swordR},
        {10, "maceL", &C::maceL},
        {11, "maceR", &C::maceR},
        {12, "daggerL", &C::daggerL},
        {13, "daggerR", &C::daggerR},
        {14, "itemL", &C::itemL},
        {15, "itemR", &C::itemR},
        {16, "pistolL", &C::pistolL},
        {17, "pistolR", &C::pistolR},
        {18, "rifle", &C::rifle},
        {19, "spear", &C::spear},
    }};
    return slots;
}

} // namespace

void RoguelikeWeaponController::Awake() {
    animationController = GetComponent<RoguelikeAnimationController>();
    ikHands = GetComponent<RoguelikeIKHands>();
    animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    // Models that were assigned beforehand start hidden; nothing is created here.
    HideAllWeapons();
}

void RoguelikeWeaponController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

// Other event names are ignored, so the clips may raise events meant for other components.
void RoguelikeWeaponController::OnAnimationEvent(std::string_view name) {
    if (name == "WeaponSwitch") {
        WeaponSwitch();
    }
}

void RoguelikeWeaponController::WeaponSwitch() {
    // Clearing the flag is the whole effect: the wait in WeaponVisibility sees it at its next
    // check and changes the model then. An event that arrives outside a switch does nothing.
    if (isWeaponSwitching) {
        isWeaponSwitching = false;
    }
}

engine::AudioClip RoguelikeWeaponController::GetWesponHitFX() const {
    // Only the right hand decides the sound, whatever the left one holds.
    return HitFXFor(rightWeapon);
}

// Swords and daggers cut, for either hand's number, and 5 has the bow sound. The rest, including
// the empty hand 0, falls to the punch sound: 9 cuts, while 11 punches.
engine::AudioClip RoguelikeWeaponController::HitFXFor(int rightWeaponNumber) {
    switch (rightWeaponNumber) {
    case 8:
    case 9:
    case 12:
    case 13:
        return AudioManager::GetWeaponCutAudio();
    case 5:
        return AudioManager::GetWeaponBowAudio();
    default:
        return AudioManager::GetWeaponPunchAudio();
    }
}

// Asks the animator and not the leftWeapon field. Without an animator the parameter reads as 0.
bool RoguelikeWeaponController::HasLeftWeapon() const {
    return IsLeftWeapon(Param("LeftWeapon"));
}

bool RoguelikeWeaponController::HasRightWeapon() const {
    return IsRightWeapon(Param("RightWeapon"));
}

// Judged by the pose held in the animation controller, not by the hand numbers. The pose is
// updated at a different moment from those numbers, and InstantWeaponSwitch makes use of that.
bool RoguelikeWeaponController::HasTwoHandedWeapon() const {
    const RoguelikeAnimationController* looks = animationController.Get();
    if (looks == nullptr) {
        return false;
    }
    const int state = static_cast<int>(looks->weapon);
    return state >= 1 && state <= 6;
}

// Looks a model up without creating it. Null means an unknown number or a model not made yet;
// Model is the counterpart that makes one.
engine::GameObject* RoguelikeWeaponController::MadeModel(int weaponNumber) const {
    for (const ModelSlot& slot : Slots()) {
        if (slot.number == weaponNumber) {
            return (this->*slot.model).Get();
        }
    }
    return nullptr;
}

// Touches only the objects. leftWeapon, rightWeapon and the animator keep their values, so callers
// must reset those themselves.
void RoguelikeWeaponController::HideAllWeapons() {
    for (const ModelSlot& slot : Slots()) {
        if (engine::GameObject* model = (this->*slot.model).Get()) {
            model->SetActive(false);
        }
    }
}

namespace {

// A model's object from its look; a plain object where no look is known (a scene without the
// looks loaded still switches its weapons).
engine::GameObject& MakeModel(const std::string& path, engine::Transform& parent) {
    if (engine::Engine::Current().templates().Has(path)) {
        return engine::Instantiate(path, &parent);
    }
    return engine::CreateObject(path, &parent);
}

} // namespace

// Makes the model on first use and keeps it in its member, so later calls return the same object.
// Numbers outside the table, such as 0 and -1, give null, and a switch that passes them changes no
// model.
engine::GameObject* RoguelikeWeaponController::Model(int weaponNumber) {
    for (const ModelSlot& slot : Slots()) {
        if (slot.number != weaponNumber) {
            continue;
        }
        if (engine::GameObject* made = (this->*slot.model).Get()) {
            return made;
        }
        engine::GameObject& model =
            MakeModel(std::string("Weapon/") + slot.field, gameObject().transform());
        model.name = slot.field;
        if (Is2HandedWeapon(slot.number)) {
            model.transform().SetLocalPosition(kAcross);
            // The grip is a child of the model, so it moves along with the weapon.
            engine::GameObject& grip = engine::CreateObject("Grip", &model.transform());
            grip.transform().SetLocalPosition(kGrip);
        } else {
            model.transform().SetLocalPosition(IsLeftWeapon(slot.number) ? kLeftHand : kRightHand);
        }
        // A new model starts hidden; ShowModel is what turns it on.
        model.SetActive(false);
        this->*slot.model = &model;
        return &model;
    }
    return nullptr;
}

RoguelikeWeaponController& RoguelikeWeaponController::AddTo(engine::GameObject& character) {
    auto& hands = character.AddComponent<RoguelikeIKHands>();
    auto& weapons = character.AddComponent<RoguelikeWeaponController>();
    // The links are set in both directions here, so neither component depends on finding the other
    // in its own Awake.
    hands.weaponController = &weapons;
    weapons.ikHands = &hands;
    engine::GameObject& hand = MakeModel("Weapon/LeftHand", character.transform());
    hand.name = "LeftHand";
    hand.transform().SetLocalPosition(kLeftHand);
    // The hand object starts hidden and is handed to the IK component, which holds the reference
    // from then on.
    hand.SetActive(false);
    hands.leftHandObj = &hand;
    return weapons;
}

// --- animator access ----------------------------------------------------------------------------

int RoguelikeWeaponController::Param(const char* name) const {
    // A missing animator reads as 0, which SwitchWeapon takes as "nothing drawn".
    const engine::Animator* a = animator.Get();
    return a != nullptr ? a->GetInteger(name) : 0;
}

void RoguelikeWeaponController::SetParam(const char* name, int value) {
    if (engine::Animator* a = animator.Get()) {
        a->SetInteger(name, value);
    }
}

void RoguelikeWeaponController::SetFlag(const char* name, bool value) {
    if (engine::Animator* a = animator.Get()) {
        a->SetBool(name, value);
    }
}

void RoguelikeWeaponController::Trigger(const char* name) {
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger(name);
    }
}

void RoguelikeWeaponController::SetWeaponState(int weapon) {
    // The pose is kept by the animation controller, apart from the animator's "Weapon" parameter.
    // The two can differ in the middle of a switch.
    if (RoguelikeAnimationController* looks = animationController.Get()) {
        looks->SetWeaponState(weapon);
    }
}

void RoguelikeWeaponController::SetSheathLocation(int location) {
    SetParam("SheathLocation", location);
}

// --- building blocks ----------------------------------------------------------------------------

void RoguelikeWeaponController::SetAnimator(int weapon, int weaponSwitch, int lweapon, int rweapon,
                                            int weaponSide) {
    engine::Debug::Log(engine::Format(
        "SETANIMATOR: Weapon:{0} Weaponswitch:{1} Lweapon:{2} Rweapon:{3} Weaponside:{4}", weapon,
        weaponSwitch, lweapon, rweapon, weaponSide));
    // The "leave it alone" value differs: -2 for the weapon and the weapon switch, where -1 is a
    // real value, and -1 for the hands and the side. A hand is emptied with 0. For example, (7, 7,
    // -1, 9, 2) keeps the left hand, records 9 in the right one and sets the side to 2.
    if (weapon != -2) {
        SetParam("Weapon", weapon);
    }
    if (weaponSwitch != -2) {
        SetParam("WeaponSwitch", weaponSwitch);
    }
    if (lweapon != -1) {
        leftWeapon = lweapon;
        SetParam("LeftWeapon", lweapon);
        // The flag follows the left-hand number, so recording another left weapon, or none, also
        // lowers the shield.
        SetFlag("Shield", lweapon == 7);
    }
    if (rweapon != -1) {
        rightWeapon = rweapon;
        SetParam("RightWeapon", rweapon);
    }
    if (weaponSide != -1) {
        SetParam("LeftRight", weaponSide);
    }
    SetWeaponState(weapon);
}

void RoguelikeWeaponController::DoWeaponSwitch(int weaponSwitch, int weaponVisibility,
                                               int weaponNumber, int leftRight, bool sheath) {
    SetParam("Weapon", -2);
    // Starts one half of a switch. The parameters are written before the trigger, so the
    // transition it starts sees the new values. Here -2 leaves "WeaponSwitch" alone and -1 leaves
    // the side alone.
    if (weaponSwitch != -2) {
        SetParam("WeaponSwitch", weaponSwitch);
    }
    SetParam("Weapon", weaponNumber);
    if (leftRight != -1) {
        SetParam("LeftRight", leftRight);
    }
    Trigger(sheath ? "WeaponSheathTrigger" : "WeaponUnsheathTrigger");
    // The model change waits for isWeaponSwitching, which UnSheathWeapon and SheathWeapon raise
    // beforehand; with the flag down it happens at the next timer check. The promise is dropped
    // because the timed steps run independently of it.
    WeaponVisibility(weaponVisibility, !sheath, dualSwitch);
    if (RoguelikeIKHands* hands = ikHands.Get()) {
        if (sheath) {
            hands->_BlendIK(false, 0.0f, 0.2f, weaponVisibility);
        } else {
            hands->_BlendIK(true, 0.5f, 1.0f, weaponVisibility);
        }
    }
}

Promise RoguelikeWeaponController::WeaponVisibility(int weaponNumber, bool visible, bool dual) {
    engine::Handle<RoguelikeWeaponController> self = this;
    return promiseTimer
        .WaitUntil([self](const engine::TimeData& time) {
            RoguelikeWeaponController* me = self.Get();
            // A destroyed component also ends the wait; the step after it checks the handle again
            // and does nothing.
            if (me == nullptr || !me->isWeaponSwitching) {
                return true;
            }
            if (time.elapsedTime < SwitchWatchdogSeconds) {
                return false;
            }
            // A clip that never raises its event must not hold the weapons back for ever.
            engine::Debug::LogWarning(engine::Format(
                "The weapon switch of {0} heard no \"WeaponSwitch\" within {1} s; the model "
                "changes now",
                me->gameObject().name, SwitchWatchdogSeconds));
            // Lowering the flag also releases other model changes that are waiting on it.
            me->isWeaponSwitching = false;
            return true;
        })
        .Then([self, weaponNumber, visible, dual]() {
            if (RoguelikeWeaponController* me = self.Get()) {
                me->ShowModel(weaponNumber, visible, dual);
            }
        });
}

void RoguelikeWeaponController::ShowModel(int weaponNumber, bool visible, bool dual) {
    // A model never made has never been shown: hiding it needs nothing made.
    auto modelOf = [this, visible](int number) {
        return visible ? Model(number) : MadeModel(number);
    };
    if (engine::GameObject* model = modelOf(weaponNumber)) {
        model->SetActive(visible);
    }
    // Only 8 to 17 come in pairs. An even number's partner is the next one and an odd number's the
    // one before: 12 gives 13, and 9 gives 8. The shield, 7, has none.
    if (dual && weaponNumber >= 8 && weaponNumber <= 17) {
        const int partner = weaponNumber % 2 == 0 ? weaponNumber + 1 : weaponNumber - 1;
        if (engine::GameObject* model = modelOf(partner)) {
            model->SetActive(visible);
        }
    }
}

Promise RoguelikeWeaponController::NextFrame() {
    // The condition is true at its first check, so the promise resolves when the timer next looks
    // at it and not inside this call.
    return promiseTimer.WaitUntil([](const engine::TimeData&) { return true; });
}

Promise RoguelikeWeaponController::After(float seconds, std::function<void()> then) {
    engine::Handle<RoguelikeWeaponController> self = this;
    return promiseTimer.WaitFor(seconds).Then([self, then = std::move(then)]() {
        // The callback is dropped if the component is gone by then, so it may use the component
        // freely.
        if (self.Get() != nullptr) {
            then();
        }
    });
}

// --- the switch ---------------------------------------------------------------------------------

Promise RoguelikeWeaponController::SwitchWeapon(int w) {
    // The instant path replaces the whole chain below, including its waits.
    if (instantWeaponSwitch) {
        return InstantWeaponSwitch(w);
    }
    // "Weapon" is a state, not always a weapon number: 0 or less means nothing drawn, 7 stands for
    // one-handed weapons of either hand, and a two-handed weapon uses its own number. L and R are
    // copied now because the sheathing steps clear the fields before the later steps of the chain
    // run.
    const int c = Param("Weapon");
    const int L = leftWeapon;
    const int R = rightWeapon;
    engine::Handle<RoguelikeWeaponController> self = this;
    // Draws only real weapons: for 0 or -1 the chain ends once the hands are empty.
    auto draw = [self, w]() -> Promise {
        RoguelikeWeaponController* me = self.Get();
        return me != nullptr && w >= 1 ? me->UnSheathWeapon(w) : Promise::Resolved();
    };
    // With nothing drawn there is nothing to put away first. Only -1 takes the sheathing route; 0
    // and real weapons go through UnSheathWeapon.
    if (c <= 0) {
        return w == -1 ? SheathWeapon(0, -1) : UnSheathWeapon(w);
    }
    // An animated draw records a two-handed weapon in leftWeapon, so L names the one to put away.
    // The 1.2 s covers the 0.5 s after which SheathWeapon writes its result.
    if (Is2HandedWeapon(c)) {
        SheathWeapon(L, w);
        return promiseTimer.WaitFor(1.2f).Then(draw);
    }
    if (!Is1HandedWeapon(c)) {
        return Promise::Resolved();
    }
    // Both hands are emptied in one clip, so one wait is enough. Unlike `draw`, the next step also
    // runs for 0 and -1.
    if (dualSwitch && L != 0 && R != 0) {
        DualSheath(c, w);
        return promiseTimer.WaitFor(1.0f).Then([self, w]() {
            RoguelikeWeaponController* me = self.Get();
            return me != nullptr ? me->UnSheathWeapon(w) : Promise::Resolved();
        });
    }
    // Both hands have to be empty first, one after the other. With 8 and 9 held and 1 requested, 8
    // is put away at once, 9 after 1.05 s, and 1 is drawn after 2.1 s. An empty hand adds no wait.
    if (Is2HandedWeapon(w) || w <= 0) {
        Promise chain = Promise::Resolved();
        if (L != 0) {
            SheathWeapon(L, w);
            chain = promiseTimer.WaitFor(1.05f);
        }
        return chain
            .Then([self, R, w]() -> Promise {
                RoguelikeWeaponController* me = self.Get();
                if (me == nullptr || R == 0) {
                    return Promise::Resolved();
                }
                me->SheathWeapon(R, w);
                return me->promiseTimer.WaitFor(1.05f);
            })
            .Then(draw);
    }
    // Only the left hand is exchanged; a weapon in the right one stays.
    if (IsLeftWeapon(w)) {
        if (L >= 1) {
            SheathWeapon(L, w);
            return promiseTimer.WaitFor(1.05f).Then(draw);
        }
        return UnSheathWeapon(w);
    }
    if (IsRightWeapon(w)) {
        // Two full hands were handled above in this mode, so the right hand is empty here. The
        // left weapon goes away and the new pair is drawn.
        if (L >= 1 && dualSwitch) {
            SheathWeapon(L, w);
            return promiseTimer.WaitFor(1.05f).Then([self, w]() {
                RoguelikeWeaponController* me = self.Get();
                return me != nullptr ? me->DualUnSheath(w) : Promise::Resolved();
            });
        }
        if (R >= 1) {
            SheathWeapon(R, w);
            return promiseTimer.WaitFor(1.05f).Then(draw);
        }
        return UnSheathWeapon(w);
    }
    return Promise::Resolved();
}

Promise RoguelikeWeaponController::UnSheathWeapon(int w) {
    // Raised before the clip starts, so that the queued model change waits for the clip's event.
    // DualUnSheath relies on it having been raised here.
    isWeaponSwitching = true;
    if (dualSwitch) {
        return DualUnSheath(w);
    }
    // Read before DoWeaponSwitch overwrites the parameter; the cases below depend on the state the
    // character comes from.
    const int c = Param("Weapon");
    if (w != 0 && !Is2HandedWeapon(w) && c <= 0) {
        SetParam("WeaponSwitch", 7);
    }
    engine::Handle<RoguelikeWeaponController> self = this;
    // Waits, applies the final state and lets one more timer check pass before the promise
    // resolves. The component is looked up again after the wait because it may have been destroyed
    // meanwhile.
    auto finish = [self](float seconds, std::function<void(RoguelikeWeaponController&)> then) {
        RoguelikeWeaponController* me = self.Get();
        return me->promiseTimer.WaitFor(seconds).Then([self, then = std::move(then)]() {
            RoguelikeWeaponController* still = self.Get();
            if (still == nullptr) {
                return Promise::Resolved();
            }
            then(*still);
            return still->NextFrame();
        });
    };
    if (w == 0) {
        // No slot has the number -1, so no model changes; the clip plays and both hands are then
        // recorded as empty.
        DoWeaponSwitch(-1, -1, -1, 0, false);
        return finish(0.75f, [](RoguelikeWeaponController& me) { me.SetAnimator(0, -2, 0, 0, 0); });
    }
    // The two-handed weapon ends up in leftWeapon, while -1 leaves the right number as it was. In
    // the first case "Weapon" already holds w when the delay ends, so reading it back gives the
    // same number.
    if (Is2HandedWeapon(w)) {
        if (Is2HandedWeapon(c)) {
            DoWeaponSwitch(0, w, w, -1, false);
            return finish(0.75f, [w](RoguelikeWeaponController& me) {
                me.SetAnimator(w, -2, me.Param("Weapon"), -1, -1);
            });
        }
        DoWeaponSwitch(c, w, w, -1, false);
        return finish(0.75f,
                      [w](RoguelikeWeaponController& me) { me.SetAnimator(w, -2, w, -1, -1); });
    }
    if (IsRightWeapon(w)) {
        // The shield is lowered while the right hand draws and raised again afterwards if the left
        // hand still holds 7. SetAnimator would not restore it, because its -1 skips the left
        // hand.
        SetFlag("Shield", false);
        DoWeaponSwitch(7, w, c, 2, false);
        return finish(0.5f, [w](RoguelikeWeaponController& me) {
            if (me.leftWeapon == 7) {
                me.SetFlag("Shield", true);
            }
            me.SetAnimator(7, 7, -1, w, 2);
        });
    }
    // Mirrors the right-hand case with side 1. The shield is left to the next case, which has to
    // raise its flag before the clip starts.
    if (w >= 8 && w <= 16 && IsLeftWeapon(w)) {
        DoWeaponSwitch(7, w, c, 1, false);
        return finish(0.5f, [w](RoguelikeWeaponController& me) { me.SetAnimator(7, 7, w, -1, 1); });
    }
    if (w == 7) {
        SetFlag("Shield", true);
        DoWeaponSwitch(7, 7, c, 1, false);
        return finish(0.5f, [](RoguelikeWeaponController& me) { me.SetAnimator(7, 7, 7, -1, 1); });
    }
    return NextFrame();
}

Promise RoguelikeWeaponController::SheathWeapon(int n, int to) {
    // Puts n away; `to` is the weapon that will follow and only selects the clip and the final
    // state. Drawing `to` is left to the caller.
    isWeaponSwitching = true;
    if (dualSwitch) {
        return DualSheath(n, to);
    }
    // Side 1 is the left hand and 2 the right. A two-handed n leaves the side unchanged.
    if (IsLeftWeapon(n)) {
        SetParam("LeftRight", 1);
    } else if (IsRightWeapon(n)) {
        SetParam("LeftRight", 2);
    }
    const int c = Param("Weapon");
    // Taken before anything is cleared, so the cases below see the hands as they were at the
    // start.
    const bool leftHolds = leftWeapon != 0;
    const bool rightHolds = rightWeapon != 0;
    const bool bothHold = leftHolds && rightHolds;
    const bool noneHold = !leftHolds && !rightHolds;
    engine::Handle<RoguelikeWeaponController> self = this;
    // Every case ends with the pose of `to`, one frame, and the end.
    auto end = [self, to]() {
        RoguelikeWeaponController* me = self.Get();
        if (me == nullptr) {
            return Promise::Resolved();
        }
        me->SetWeaponState(to);
        return me->NextFrame();
    };
    // `end` runs after `then`, so the pose of `to` replaces the pose that SetAnimator set inside
    // `then`.
    auto after = [self, end](float seconds, std::function<void(RoguelikeWeaponController&)> then) {
        return self->promiseTimer.WaitFor(seconds).Then([self, end, then = std::move(then)]() {
            RoguelikeWeaponController* me = self.Get();
            if (me == nullptr) {
                return Promise::Resolved();
            }
            then(*me);
            return end();
        });
    };
    // Empties only the hand that held n; the -1 keeps the other hand's number, so a second call
    // can still put that weapon away.
    auto oneHandAway = [n, to](RoguelikeWeaponController& me) {
        if (IsLeftWeapon(n)) {
            me.SetParam("LeftWeapon", 0);
            me.SetAnimator(to, -2, 0, -1, -1);
        } else if (IsRightWeapon(n)) {
            me.SetParam("RightWeapon", 0);
            me.SetAnimator(to, -2, -1, 0, -1);
        }
        me.SetFlag("Shield", false);
    };
    if (to <= 0) {
        // Reached when SwitchWeapon(-1) is called with empty hands. No slot has the number 0, so
        // only the animator state changes.
        if (noneHold) {
            DoWeaponSwitch(to, n, c, 0, true);
            return after(0.5f,
                         [to](RoguelikeWeaponController& me) { me.SetAnimator(to, -2, 0, 0, -1); });
        }
        if (Is1HandedWeapon(n)) {
            // While the other hand is still armed the clip returns to the one-handed state 7; for
            // the last weapon it goes to `to`. With 8 and 9 held and `to` 0, putting 8 away passes
            // 7, and putting 9 away afterwards passes 0.
            DoWeaponSwitch(bothHold ? 7 : to, n, 7, -1, true);
            return after(0.5f, oneHandAway);
        }
        if (Is2HandedWeapon(n)) {
            DoWeaponSwitch(to, n, c, -1, true);
            return after(0.5f,
                         [to](RoguelikeWeaponController& me) { me.SetAnimator(to, -2, 0, 0, -1); });
        }
        return end();
    }
    if (Is2HandedWeapon(to)) {
        // The first of two sheathings before a two-handed weapon. The hand is cleared at once and
        // "Weapon" stays 7, so the next call finds a single weapon and takes the case below.
        if (c == 7 && bothHold) {
            DoWeaponSwitch(7, n, 7, -1, true);
            if (IsLeftWeapon(n)) {
                SetAnimator(7, -2, 0, -1, -1);
            } else {
                SetAnimator(7, -2, -1, 0, -1);
            }
            return end();
        }
        // The last one-handed weapon: the state becomes 0 with both hands empty, and the draw that
        // follows starts from there.
        if (c == 7) {
            DoWeaponSwitch(0, n, 7, -1, true);
            return after(0.5f,
                         [](RoguelikeWeaponController& me) { me.SetAnimator(0, -2, 0, 0, -1); });
        }
        DoWeaponSwitch(0, n, c, -1, true);
        // From one two-handed weapon to another, n stays recorded as state and left-hand number
        // until the draw. Going from 1 to 3, UnSheathWeapon therefore still reads 1 and takes its
        // two-handed case.
        return after(0.5f, [n](RoguelikeWeaponController& me) { me.SetAnimator(n, -2, n, 0, -1); });
    }
    if (Is2HandedWeapon(c)) {
        // From a two-handed weapon to a one-handed one everything is reset to 0, so the draw
        // starts from empty hands.
        DoWeaponSwitch(0, n, c, 0, true);
        return after(0.5f, [](RoguelikeWeaponController& me) { me.SetAnimator(0, -2, 0, 0, 0); });
    }
    if (Is1HandedWeapon(c)) {
        if (IsRightWeapon(n)) {
            SetFlag("Shield", false);
        }
        // One-handed to one-handed: the state stays 7 because the other hand may still be armed,
        // and only the hand of n is emptied. The result is written after 0.1 s instead of 0.5 s.
        DoWeaponSwitch(7, n, 7, -1, true);
        return after(0.1f, [n](RoguelikeWeaponController& me) {
            if (n == 7) {
                me.SetFlag("Shield", false);
            }
            if (IsLeftWeapon(n)) {
                me.SetAnimator(7, 7, 0, -1, 0);
            } else {
                me.SetAnimator(7, 7, -1, 0, 0);
            }
        });
    }
    return end();
}

Promise RoguelikeWeaponController::DualUnSheath(int w) {
    const int c = Param("Weapon");
    engine::Handle<RoguelikeWeaponController> self = this;
    // Half a second after the clip starts the result is written, unless the component is gone.
    // Unlike the single-hand version, no extra timer check follows.
    auto after = [self](std::function<void(RoguelikeWeaponController&)> then) {
        return self->promiseTimer.WaitFor(0.5f).Then([self, then = std::move(then)]() {
            if (RoguelikeWeaponController* me = self.Get()) {
                then(*me);
            }
        });
    };
    if (w == 0) {
        DoWeaponSwitch(-1, -1, -1, -1, false);
        return after([](RoguelikeWeaponController& me) { me.SetAnimator(0, -1, 0, 0, 0); });
    }
    if (Is1HandedWeapon(w)) {
        if (leftWeapon != 0 || rightWeapon != 0) {
            DoWeaponSwitch(7, w, 7, 1, false);
            return after([](RoguelikeWeaponController& me) { me.SetAnimator(7, -2, 0, 0, 1); });
        }
        // The shield has no partner, so it is recorded alone in the left hand, with the right one
        // empty.
        if (w == 7) {
            SetFlag("Shield", true);
            DoWeaponSwitch(7, 7, c, 1, false);
            return after([](RoguelikeWeaponController& me) { me.SetAnimator(7, -2, 7, 0, 1); });
        }
        DoWeaponSwitch(7, w, c, 3, false);
        // Either number of a pair selects both: 9 gives 8 and 9, 12 gives 12 and 13. They are
        // recorded at once, and the later SetAnimator passes -1 for both hands to keep them.
        const bool left = IsLeftWeapon(w);
        leftWeapon = left ? w : w - 1;
        rightWeapon = left ? w + 1 : w;
        SetParam("LeftWeapon", leftWeapon);
        SetParam("RightWeapon", rightWeapon);
        return after([](RoguelikeWeaponController& me) { me.SetAnimator(7, -2, -1, -1, 3); });
    }
    if (Is2HandedWeapon(w)) {
        DoWeaponSwitch(0, w, w, -1, false);
        // The -1 is written to "WeaponSwitch", since only -2 is skipped there. As in the
        // single-hand version, the weapon is recorded in the left hand.
        return after([w](RoguelikeWeaponController& me) { me.SetAnimator(w, -1, w, 0, 0); });
    }
    return Promise::Resolved();
}

Promise RoguelikeWeaponController::DualSheath(int n, int to) {
    engine::Handle<RoguelikeWeaponController> self = this;
    auto after = [self](std::function<void(RoguelikeWeaponController&)> then) {
        return self->promiseTimer.WaitFor(0.5f).Then([self, then = std::move(then)]() {
            if (RoguelikeWeaponController* me = self.Get()) {
                then(*me);
            }
        });
    };
    // Nothing is held and the target is -1, so only the animator state changes; the model number
    // -1 matches no slot.
    if (n == 0 && to == -1) {
        DoWeaponSwitch(-1, -1, 0, -1, true);
        return after([](RoguelikeWeaponController& me) { me.SetAnimator(-1, -1, 0, 0, 0); });
    }
    if (Is2HandedWeapon(n)) {
        DoWeaponSwitch(to == -1 ? -1 : 0, n, n, 1, true);
        return after([to](RoguelikeWeaponController& me) { me.SetAnimator(to, -1, 0, 0, 0); });
    }
    if (!Is1HandedWeapon(n)) {
        return Promise::Resolved();
    }
    if (leftWeapon != 0 && rightWeapon != 0) {
        int weaponSwitch;
        int weapon;
        // The state left behind depends on what follows: 0 before a two-handed weapon, 7 before a
        // one-handed one, and `to` itself for 0 or less.
        if (Is2HandedWeapon(to)) {
            weaponSwitch = 0;
            weapon = 0;
        } else if (Is1HandedWeapon(to)) {
            weaponSwitch = 7;
            weapon = 7;
        } else if (to <= 0) {
            weaponSwitch = to;
            weapon = to;
        } else {
            return Promise::Resolved();
        }
        DoWeaponSwitch(weaponSwitch, n, 7, 3, true);
        return after([weapon](RoguelikeWeaponController& me) {
            // SwitchWeapon passes the state 7 as n, and ShowModel finds no partner for 7. The
            // weapons actually held are therefore hidden here, for example an 8 and an 11 that do
            // not form a pair.
            me.HideAllWeapons();
            me.SetAnimator(weapon, -2, 0, 0, 0);
        });
    }
    DoWeaponSwitch(7, n, 7, 3, true);
    return after([to](RoguelikeWeaponController& me) { me.SetAnimator(to, -2, 0, 0, 0); });
}

Promise RoguelikeWeaponController::InstantWeaponSwitch(int w) {
    // The parameter holds -2 until the next timer check, when the trigger is fired and the real
    // state is written.
    SetParam("Weapon", -2);
    engine::Handle<RoguelikeWeaponController> self = this;
    return NextFrame().Then([self, w]() {
        RoguelikeWeaponController* me = self.Get();
        if (me == nullptr) {
            return;
        }
        me->Trigger("InstantSwitchTrigger");
        if (Is1HandedWeapon(w)) {
            me->SetParam("Weapon", 7);
            // Everything is hidden first, then w and its partner are shown: for 9 that means 9 and
            // 8. Side 3 stands for both hands.
            if (me->dualSwitch) {
                me->HideAllWeapons();
                me->ShowModel(w, true, true);
                me->SetParam("LeftRight", 3);
            } else {
                me->SetParam("WeaponSwitch", 7);
                // The pose is changed only at the end of this step, so it still describes the
                // weapon being left. A one-handed predecessor is not hidden here, because the
                // other hand may keep its weapon.
                if (me->HasTwoHandedWeapon()) {
                    me->HideAllWeapons();
                }
                if (IsLeftWeapon(w)) {
                    // The old model must be hidden before leftWeapon is overwritten, since that
                    // field is what names it.
                    if (me->HasLeftWeapon()) {
                        me->ShowModel(me->leftWeapon, false, false);
                    }
                    me->leftWeapon = w;
                    me->SetParam("LeftWeapon", w);
                    me->ShowModel(w, true, false);
                    // The side is 3 when the other hand is armed as well; otherwise it is 1 for
                    // the left hand, or 2 in the right-hand case below.
                    me->SetParam("LeftRight", me->HasRightWeapon() ? 3 : 1);
                } else if (IsRightWeapon(w)) {
                    if (me->HasRightWeapon()) {
                        me->ShowModel(me->rightWeapon, false, false);
                    }
                    me->rightWeapon = w;
                    me->SetParam("RightWeapon", w);
                    me->ShowModel(w, true, false);
                    me->SetParam("LeftRight", me->HasLeftWeapon() ? 3 : 2);
                }
            }
        } else {
            me->SetParam("Weapon", w);
            // Both hands are emptied and all models hidden before a two-handed one is shown. For 0
            // or less nothing is shown and the side is reset.
            me->leftWeapon = 0;
            me->rightWeapon = 0;
            me->SetParam("LeftWeapon", 0);
            me->SetParam("RightWeapon", 0);
            me->HideAllWeapons();
            if (Is2HandedWeapon(w)) {
                me->ShowModel(w, true, false);
            } else {
                me->SetParam("LeftRight", 0);
            }
        }
        // Must stay last, because HasTwoHandedWeapon above reads the old pose.
        me->SetWeaponState(w);
    });
}

// --- stepping -----------------------------------------------------------------------------------

void RoguelikeWeaponController::SwitchWeaponTwoHand(int upDown) {
    if (instantWeaponSwitch) {
        HideAllWeapons();
    }
    const RoguelikeAnimationController* looks = animationController.Get();
    // Without an animation controller the step starts from 0, so up gives 1 and down gives 6.
    const int s = looks != nullptr ? static_cast<int>(looks->weapon) : 0;
    int next;
    if (upDown == 1) {
        // Cycles through 1 to 6: 3 goes to 4 and 6 wraps to 1. States 7 to 16 also enter the cycle
        // at 1.
        next = s >= 6 && s <= 16 ? 1 : s + 1;
    } else if (upDown == 0) {
        // The reverse cycle: 4 goes to 3, and 1 and 0 wrap to 6. States 19 and 21 enter at 6 too.
        next = s - 1 <= 0 || s == 19 || s == 21 ? 6 : s - 1;
    } else {
        return;
    }
    SwitchWeapon(next);
}

void RoguelikeWeaponController::SwitchWeaponLeftRight(int leftRight) {
    if (instantWeaponSwitch) {
        HideAllWeapons();
    }
    int next = 0;
    if (leftRight == 1) {
        // A step of 2 stays on the same hand, because odd numbers from 9 to 17 are right-hand
        // weapons: 9 goes to 11 and 15 to 17. 17 is outside the range and wraps to 9, and an empty
        // hand starts at 9.
        next = rightWeapon >= 1 && rightWeapon <= 16 ? rightWeapon + 2 : 9;
    } else if (leftRight == 0) {
        // The even, left-hand counterpart: 8 goes to 10 and 14 to 16, while 16, an empty hand and
        // the shield go to 8. Sides other than 0 and 1 leave `next` at 0, which asks for no
        // weapon.
        next = leftWeapon >= 1 && leftWeapon <= 15 && leftWeapon != 7 ? leftWeapon + 2 : 8;
    }
    SwitchWeapon(next);
}

} // namespace vm
