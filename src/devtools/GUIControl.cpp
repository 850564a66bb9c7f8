/*
 * Draws a panel of test buttons and passes each press on to the weapon or animation controller of
 * the same object. Start stores handles to both, and OnGUI draws the buttons and handles their
 * presses in the same pass. Without a controller its buttons still appear but control nothing.
 */
#include "devtools/GUIControl.h"

#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeWeaponController.h"
#include "engine/GameObject.h"
#include "engine/ImmediateGui.h"
#include "engine/Log.h"

namespace vm {

namespace {

engine::GuiRect At(float x, float y) {
    return {x, y, GUIControl::ButtonWidth, GUIControl::ButtonHeight};
}

} // namespace

void GUIControl::Start() {
    weaponController = gameObject().GetComponent<RoguelikeWeaponController>();
    animationController = gameObject().GetComponent<RoguelikeAnimationController>();
}

void GUIControl::OnGUI() {
    engine::ImmediateGui* gui = engine::ImmediateGui::Current();
    if (gui == nullptr) {
        return;
    }
    struct Switcher {
        const char* label;
        float x, y;
        int weaponNumber;
    };
    // One row per button; weaponNumber goes to SwitchWeapon unchanged, including the -1 of
    // "Relax".
    static constexpr Switcher Switches[] = {
        {"Unarmed", 1115, 310, 0},       {"Relax", 1115, 265, -1},
        {"Left Sword", 1065, 530, 8},    {"Right Sword", 1165, 530, 9},
        {"Left Mace", 1065, 560, 10},    {"Right Mace", 1165, 560, 11},
        {"Right Dagger", 1165, 590, 13}, {"Left Item", 1065, 620, 14},
    };
    for (const Switcher& s : Switches) {
        if (gui->ButtonAt(At(s.x, s.y), s.label)) {
            if (s.weaponNumber == 0) {
                engine::Debug::Log("Unarmed");
            }
            Switch(s.weaponNumber);
        }
    }
    RoguelikeAnimationController* animation = animationController.Get();
    // ButtonAt stands first in the condition because it also draws: with the null check in front,
    // the button would vanish when there is no animation controller.
    if (gui->ButtonAt(At(25, 85), "Attack L") && animation != nullptr) {
        animation->Attack(1, -1);
    }
    if (gui->ButtonAt(At(130, 85), "Attack R") && animation != nullptr) {
        animation->Attack(2, -1);
    }
    struct Caster {
        const char* label;
        float x, y;
        int side;
        const char* type;
    };
    // Side 1 is left and 2 is right; the casts tied to neither hand pass 4.
    static constexpr Caster Casts[] = {
        {"Cast Atk Left", 25, 330, 1, "attack"}, {"Cast Atk Right", 125, 330, 2, "attack"},
        {"Cast AOE", 25, 425, 4, "AOE"},         {"Cast Buff", 25, 400, 4, "buff"},
        {"Cast Summon", 25, 450, 4, "summon"},
    };
    for (const Caster& c : Casts) {
        if (gui->ButtonAt(At(c.x, c.y), c.label)) {
            Cast(c.side, c.type);
        }
    }
    if (gui->ButtonAt(At(30, 270), "Death") && animation != nullptr) {
        animation->Death();
    }
}

void GUIControl::Switch(int weaponNumber) {
    if (RoguelikeWeaponController* weapons = weaponController.Get()) {
        weapons->SwitchWeapon(weaponNumber);
    }
}

void GUIControl::Cast(int side, const char* type) {
    // The handle is asked at each press. For example, "Cast Buff" sends side 4 when the character
    // is idle, but 0 while isCasting is true; the type stays "buff" either way.
    if (RoguelikeAnimationController* animation = animationController.Get()) {
        // A cast under way is followed by one that names no side.
        animation->Cast(animation->isCasting ? 0 : side, type, -1);
    }
}

} // namespace vm
