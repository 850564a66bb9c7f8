#pragma once

#include "actors/WeaponSeams.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

#include <string_view>

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace vm {

class RoguelikeAnimationController;
class RoguelikeIKHands;

// Shows the weapons a character carries: draws and puts away the weapon models in their order
// with the animator's triggers, keeps the weapon number of each hand, and tells the animator
// which pose to hold. The routines run on the component's own timer and are started and
// forgotten; the animation controller allows each hand its second.
//
// Weapon numbers: -2 a switch is starting, -1 relaxed, 0 none, 1 to 6 two-handed sword, spear,
// axe, bow, crossbow, staff; 7 shield; 8/9 sword, 10/11 mace, 12/13 dagger, 14/15 item, 16/17
// pistol (left/right); 18 rifle; 19 one-handed spear (right); 20 two-handed without a model.
class RoguelikeWeaponController : public engine::Component, public IHeldWeapons {
public:
    // Its Update only advances promiseTimer, so it sleeps while that waits for nothing.
    RoguelikeWeaponController() { UpdateOnlyAdvances<RoguelikeWeaponController>(promiseTimer); }
    // A draw or put-away that never hears its clip's "WeaponSwitch" gives up after this long.
    static constexpr float SwitchWatchdogSeconds = 10.0f;
    static constexpr int NoModelTwoHanded = 20;

    int rightWeapon = 0;
    int leftWeapon = 0;
    bool isWeaponSwitching = false;
    // Template flags: switch without sheathing clips; one-handed weapons come in pairs.
    bool instantWeaponSwitch = false;
    bool dualSwitch = false;

    // The models, hidden and shown (template).
    engine::Handle<engine::GameObject> twoHandSword, twoHandSpear, twoHandAxe, twoHandBow,
        twoHandCrossbow, staff, shield, swordL, swordR, maceL, maceR, daggerL, daggerR, itemL,
        itemR, pistolL, pistolR, rifle, spear;

    engine::Handle<RoguelikeAnimationController> animationController;
    engine::Handle<RoguelikeIKHands> ikHands;
    engine::Handle<engine::Animator> animator;
    engine::PromiseTimer promiseTimer;

    void Awake() override;
    void Update() override;
    void OnAnimationEvent(std::string_view name) override;

    // Takes that weapon in hand, putting away what is in the way; -1 puts everything away.
    engine::Promise<void> SwitchWeapon(int weaponNumber) override;
    // The clip's "WeaponSwitch" event: the switch under way ends, and the model changes now.
    void WeaponSwitch();
    // The hit sound of the right hand's weapon (spelled as the callers know it).
    engine::AudioClip GetWesponHitFX() const;
    static engine::AudioClip HitFXFor(int rightWeaponNumber);

    void SwitchWeaponTwoHand(int upDown);
    void SwitchWeaponLeftRight(int leftRight);
    void SetSheathLocation(int location);

    static bool IsNoWeapon(int n) { return n <= 0; }
    static bool Is1HandedWeapon(int n) { return (n >= 7 && n <= 17) || n == 19; }
    static bool Is2HandedWeapon(int n) { return (n >= 1 && n <= 6) || n == 18 || n == 20; }
    static bool IsLeftWeapon(int n) {
        return n == 7 || n == 8 || n == 10 || n == 12 || n == 14 || n == 16;
    }
    static bool IsRightWeapon(int n) {
        return n == 9 || n == 11 || n == 13 || n == 15 || n == 17 || n == 19;
    }
    bool HasLeftWeapon() const;
    bool HasRightWeapon() const;
    bool HasDualWeapons() const { return HasLeftWeapon() && HasRightWeapon(); }
    bool HasTwoHandedWeapon() const;

    // The model of a weapon number; none for numbers without one. Each is a child of the
    // character with its look ("Weapon/..."), held hidden at the hand that carries it, the
    // two-handed ones with their grip as first child. A model is made the first time it is
    // asked for: most characters never hold most weapons, and a level has many characters.
    engine::GameObject* Model(int weaponNumber) override;
    void HideAllWeapons();
    // The weapon controller, the hand IK and the weapon models and left hand on a character
    // whose animation controller is in place.
    static RoguelikeWeaponController& AddTo(engine::GameObject& character);

private:
    int Param(const char* name) const;
    void SetParam(const char* name, int value);
    void SetFlag(const char* name, bool value);
    void Trigger(const char* name);
    void SetWeaponState(int weapon);

    void SetAnimator(int weapon, int weaponSwitch, int lweapon, int rweapon, int weaponSide);
    void DoWeaponSwitch(int weaponSwitch, int weaponVisibility, int weaponNumber, int leftRight,
                        bool sheath);
    engine::Promise<void> WeaponVisibility(int weaponNumber, bool visible, bool dual);
    void ShowModel(int weaponNumber, bool visible, bool dual);
    // The model of a weapon number if it has been made.
    engine::GameObject* MadeModel(int weaponNumber) const;
    engine::Promise<void> NextFrame();
    engine::Promise<void> After(float seconds, std::function<void()> then);

    engine::Promise<void> UnSheathWeapon(int weaponNumber);
    engine::Promise<void> SheathWeapon(int weaponNumber, int weaponTo);
    engine::Promise<void> DualUnSheath(int weaponNumber);
    engine::Promise<void> DualSheath(int weaponNumber, int weaponTo);
    engine::Promise<void> InstantWeaponSwitch(int weaponNumber);
};

} // namespace vm
