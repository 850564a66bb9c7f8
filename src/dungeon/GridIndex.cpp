/*
 * Compares, names and converts grid cells to and from JSON; both coordinates pass through one
 * checked reader, so a number outside the 16-bit range is refused with an exception.
 */
#include "dungeon/GridIndex.h"

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vm {

bool GridIndex::Near(GridIndex other, int distance) const {
    // The subtraction is done in int, so cells far apart do not wrap around and look near.
    return std::abs(x - other.x) <= distance && std::abs(y - other.y) <= distance;
}

std::string GridIndex::Name() const {
    return std::to_string(x) + "," + std::to_string(y);
}

void to_json(nlohmann::json& j, const GridIndex& index) {
    j = nlohmann::json{{"x", index.x}, {"y", index.y}};
}

namespace {

std::int16_t ReadComponent(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j.at(key).is_number_integer()) {
        throw std::invalid_argument(std::string("grid index: '") + key + "' must be an integer");
    }
    // Read at 64 bits so that the range check sees the number before it is narrowed: 40000 throws
    // here instead of becoming -25536.
    auto value = j.at(key).get<std::int64_t>();
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw std::invalid_argument(std::string("grid index: '") + key + "' is out of range (" +
                                    std::to_string(value) + ")");
    }
    return static_cast<std::int16_t>(value);
}

} // namespace

void from_json(const nlohmann::json& j, GridIndex& index) {
    index.x = ReadComponent(j, "x");
    index.y = ReadComponent(j, "y");
}

} // namespace vm
