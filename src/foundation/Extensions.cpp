#include "foundation/Extensions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vm {

namespace StringExtensions {

std::string Truncate(std::string_view value, int maxLength) {
    if (maxLength < 0) {
        maxLength = 0;
    }
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A byte that does not continue a character starts a new one.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
            if (characters == static_cast<std::size_t>(maxLength)) {
                return std::string(value.substr(0, i));
            }
            ++characters;
        }
    }
    return std::string(value);
}

} // namespace StringExtensions

namespace IntExtensions {

namespace {

// "#,##0" of a whole number.
std::string Grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) {
            out.insert(out.begin(), ',');
        }
        out.insert(out.begin(), *it);
        ++count;
    }
    return value < 0 ? "-" + out : out;
}

// "#,##0.0" of a non-negative value in single precision; a midpoint rounds away from zero.
std::string GroupedOneDecimal(float value) {
    auto tenths = static_cast<std::int64_t>(std::round(static_cast<double>(value) * 10.0));
    return Grouped(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace

std::string Format(int number) {
    if (number >= 1000000) {
        float millions = static_cast<float>(number) / 1000000.0f;
        return (number % 1000000 != 0 ? GroupedOneDecimal(millions) : Grouped(number / 1000000)) + "M";
    }
    if (number < 10000) {
        return Grouped(number);
    }
    float thousands = static_cast<float>(number) / 1000.0f;
    return (number % 1000 != 0 ? GroupedOneDecimal(thousands) : Grouped(number / 1000)) + "K";
}

} // namespace IntExtensions

} // namespace vm
