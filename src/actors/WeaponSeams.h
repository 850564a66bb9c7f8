#pragma once

// What the animation and the hand IK need of the character's weapon controller: a weapon taken
// in hand, and the model the left hand reaches for. The weapon controller implements every
// method; a character without one switches through its animator alone.

#include "engine/Promise.h"

namespace engine {
class GameObject;
}

namespace vm {

class IHeldWeapons {
public:
    virtual ~IHeldWeapons() = default;
    // Takes that weapon in hand, putting away what is in the way; -1 puts everything away.
    virtual engine::Promise<void> SwitchWeapon(int weaponNumber) = 0;
    // The model of a weapon number; none for numbers without one. It may be made on the first
    // ask.
    virtual engine::GameObject* Model(int weaponNumber) = 0;
};

} // namespace vm
