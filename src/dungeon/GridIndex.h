#pragma once

#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace vm {

// A cell of the tile grid or of the generator's room grid. Both components are 16 bits wide,
// as saved runs store them; arithmetic wraps in 16 bits.
struct GridIndex {
    std::int16_t x = 0;
    std::int16_t y = 0;

    constexpr GridIndex() = default;
    constexpr GridIndex(int x_, int y_)
        : x(static_cast<std::int16_t>(x_)), y(static_cast<std::int16_t>(y_)) {}
    // Each component truncated toward zero.
    explicit GridIndex(engine::Vector2 v)
        : GridIndex(static_cast<int>(v.x), static_cast<int>(v.y)) {}

    static constexpr GridIndex zero() { return {0, 0}; }
    static constexpr GridIndex invalid() { return {-1, -1}; }

    constexpr GridIndex Up() const { return {x, y + 1}; }
    constexpr GridIndex Down() const { return {x, y - 1}; }
    constexpr GridIndex Left() const { return {x - 1, y}; }
    constexpr GridIndex Right() const { return {x + 1, y}; }

    // Within a Chebyshev square of the given half size.
    bool Near(GridIndex other, int distance) const;

    constexpr GridIndex operator+(GridIndex o) const { return {x + o.x, y + o.y}; }
    constexpr GridIndex operator-(GridIndex o) const { return {x - o.x, y - o.y}; }
    GridIndex& operator+=(GridIndex o) { return *this = *this + o; }
    GridIndex& operator-=(GridIndex o) { return *this = *this - o; }
    constexpr bool operator==(const GridIndex&) const = default;

    // "x,y": the name of the tile object at this cell.
    std::string Name() const;
};

void to_json(nlohmann::json& j, const GridIndex& index);
void from_json(const nlohmann::json& j, GridIndex& index);

} // namespace vm

template <>
struct std::hash<vm::GridIndex> {
    std::size_t operator()(const vm::GridIndex& g) const noexcept {
        return (static_cast<std::size_t>(static_cast<std::uint16_t>(g.x)) << 16) |
               static_cast<std::uint16_t>(g.y);
    }
};
