#pragma once

#include "data/ItemTypes.h"

#include <optional>
#include <utility>

namespace vm {

// The pose family the animator plays attacks in. There is no 10.
enum class Weapon {
    UNARMED = 0,
    TWOHANDSWORD = 1,
    TWOHANDSPEAR = 2,
    TWOHANDAXE = 3,
    TWOHANDBOW = 4,
    TWOHANDCROSSBOW = 5,
    STAFF = 6,
    ARMED = 7,
    RELAX = 8,
    RIFLE = 9,
    SHIELD = 11,
    ARMEDSHIELD = 12,
};

// Where a skill effect starts.
enum class ParticlePositionType { LEFT_HAND = 1, RIGHT_HAND = 2, FRONT = 3, TARGET_TOP = 4 };

// The weapon numbers (left, right) a player takes from the sub kind of the weapon in hand; none
// for kinds that leave the numbers as they were (maces, pairs of swords, anything else).
std::optional<std::pair<int, int>> PlayerWeaponNumbers(std::optional<UIItemSubType> weaponKind);

} // namespace vm
