#pragma once

#include "engine/Math.h"

#include <cstdint>

// Integer stats times per cent, as every rule of the game does them: the integer product first
// (32-bit, wrapping like the game's integers), then the division by 100 and the floor or ceil
// in single precision. Float and double disagree on some of these results; the rules are
// written against single precision.
namespace vm::Percent {

inline int Product(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline int Sum(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// floor(product / 100).
inline int Floor(int product) {
    return engine::Mathf::FloorToInt(static_cast<float>(product) / 100.0f);
}

// ceil(product / 100).
inline int Ceil(int product) {
    return engine::Mathf::CeilToInt(static_cast<float>(product) / 100.0f);
}

// value + floor(value x pct / 100): a per-cent bonus on a stat (a negative one lowers it by at
// least its share).
inline int AddPercent(int value, int pct) {
    return Sum(value, Floor(Product(value, pct)));
}

// floor(column / 100 x value): the share of an attribute that a stats-matrix column gives.
inline int Share(int column, int value) {
    return engine::Mathf::FloorToInt(static_cast<float>(column) / 100.0f *
                                     static_cast<float>(value));
}

} // namespace vm::Percent
