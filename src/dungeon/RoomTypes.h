#pragma once

#include <string>

namespace vm::Korvo {

// The openings of a room cell as bits. E marks a cell of a multi-cell room (the boss block),
// C a boss cell where a corridor attaches. The named values are also the mini-map's sprite
// names.
enum class RoomOpenDirection : int {
    None = 0,
    L = 1,
    D = 2,
    DL = 3,
    R = 4,
    RL = 5,
    RD = 6,
    RDL = 7,
    T = 8,
    TL = 9,
    TD = 10,
    TDL = 11,
    TR = 12,
    TRL = 13,
    TRD = 14,
    TRDL = 15,
    E = 16,
    E_L = 17,
    E_D = 18,
    E_DL = 19,
    E_R = 20,
    E_RD = 22,
    E_RDL = 23,
    E_T = 24,
    E_TL = 25,
    E_TDL = 27,
    E_TR = 28,
    E_TRL = 29,
    E_TRD = 30,
    E_TRDL = 31,
    C = 32,
    E_C_RDL = 55,
    E_C_TDL = 59,
    E_C_TRL = 61,
    E_C_TRD = 62,
};

constexpr RoomOpenDirection operator|(RoomOpenDirection a, RoomOpenDirection b) {
    return static_cast<RoomOpenDirection>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RoomOpenDirection operator&(RoomOpenDirection a, RoomOpenDirection b) {
    return static_cast<RoomOpenDirection>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RoomOpenDirection operator~(RoomOpenDirection a) {
    return static_cast<RoomOpenDirection>(~static_cast<int>(a) & 63);
}
inline RoomOpenDirection& operator|=(RoomOpenDirection& a, RoomOpenDirection b) {
    return a = a | b;
}
inline RoomOpenDirection& operator&=(RoomOpenDirection& a, RoomOpenDirection b) {
    return a = a & b;
}
// Whether every bit of `bits` is set in `shape`.
constexpr bool HasAll(RoomOpenDirection shape, RoomOpenDirection bits) {
    return (shape & bits) == bits;
}
constexpr bool HasAny(RoomOpenDirection shape, RoomOpenDirection bits) {
    return (shape & bits) != RoomOpenDirection::None;
}

// The opening on the other side of a shared cell border (L <-> R, D <-> T).
RoomOpenDirection Opposite(RoomOpenDirection side);

// The mini-map sprite name of a shape ("TRDL", "E_TL"). Shapes the table leaves unnamed get a
// name spelt by the same rule (E_ and C_ prefixes, then T, R, D, L): E + R + L, which a boss
// block one cell high makes, is "E_RL", and E + T + D, from a block one cell wide, "E_TD".
std::string RoomOpenDirectionName(RoomOpenDirection shape);

enum class RoomType : int { Normal = 0, Dummy = 1, Start = 2, Exit = 3, Boss = 4 };

const char* RoomTypeName(RoomType type);

// The label of one tile of a room.
enum class RoomTile : unsigned char {
    Wall = 0,
    Empty = 1,
    Object = 2,
    Enemy = 3,
    Boss = 4,
    BossLock = 5,
    Chest = 6,
};

} // namespace vm::Korvo
