/*
 * Works out the side facing an opening, the sprite name of a shape and the name of a room type,
 * each from its argument alone.
 */
#include "dungeon/RoomTypes.h"

namespace vm::Korvo {

RoomOpenDirection Opposite(RoomOpenDirection side) {
    switch (side) {
    case RoomOpenDirection::L:
        return RoomOpenDirection::R;
    case RoomOpenDirection::R:
        return RoomOpenDirection::L;
    case RoomOpenDirection::D:
        return RoomOpenDirection::T;
    case RoomOpenDirection::T:
        return RoomOpenDirection::D;
    // A combination of sides, such as TL, has no single opposite and gives None.
    default:
        return RoomOpenDirection::None;
    }
}

std::string RoomOpenDirectionName(RoomOpenDirection shape) {
    auto value = static_cast<int>(shape) & 63;
    if (value == 0) {
        return "None";
    }
    std::string name;
    // Both prefixes go in before the sides: 55 is 32 + 16 + 4 + 2 + 1 and gives "E_C_RDL".
    if (value & 16) {
        name += "E_";
    }
    if (value & 32) {
        name += "C_";
    }
    if (value & 8) {
        name += 'T';
    }
    if (value & 4) {
        name += 'R';
    }
    if (value & 2) {
        name += 'D';
    }
    if (value & 1) {
        name += 'L';
    }
    // A prefix alone ("E_" for a bare multi-cell mark) loses its trailing separator.
    if (name.back() == '_') {
        name.pop_back();
    }
    return name;
}

const char* RoomTypeName(RoomType type) {
    switch (type) {
    case RoomType::Normal:
        return "Normal";
    case RoomType::Dummy:
        return "Dummy";
    case RoomType::Start:
        return "Start";
    case RoomType::Exit:
        return "Exit";
    case RoomType::Boss:
        return "Boss";
    }
    // Reached by a value outside the enum, which is named like a normal room.
    return "Normal";
}

} // namespace vm::Korvo
