/*
 * Turns the sub kind of a held weapon into a pair of numbers: no weapon gives (0, 0), while a kind
 * without a case gives nullopt, so callers must keep those two apart.
 */
#include "actors/Weapon.h"

namespace vm {

std::optional<std::pair<int, int>> PlayerWeaponNumbers(std::optional<UIItemSubType> weaponKind) {
    if (!weaponKind) {
        return std::pair{0, 0};
    }
    switch (*weaponKind) {
    case UIItemSubType::SingleHandSword:
    case UIItemSubType::Dagger:
        return std::pair{0, 9};
    case UIItemSubType::TwoHandSword:
        return std::pair{1, 0};
    case UIItemSubType::Bow:
        return std::pair{4, 0};
    case UIItemSubType::Spear:
        return std::pair{0, 2};
    case UIItemSubType::Staff:
        return std::pair{0, 6};
    default:
        return std::nullopt;
    }
}

} // namespace vm
