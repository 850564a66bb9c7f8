#include "foundation/Extensions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// "#,##0.0" of a value of at least 1 in single precision, the way the game has always shown it:
// the float is first taken to 7 significant digits, and that decimal then rounds to one
// decimal with a midpoint going up (1,050,000 shows as 1.1M although 1.05f lies below 1.05).
std::string GroupedOneDecimal(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.6e", static_cast<double>(value));
    // d.dddddde+XX: seven digits, the point after the first, times ten to the exponent.
    std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 6);
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    auto wholeDigits = static_cast<std::size_t>(exponent + 1);
    // The value times ten, truncated, then the digit after it decides the rounding.
    std::int64_t tenths = 0;
    for (std::size_t i = 0; i <= wholeDigits; ++i) {
        tenths = tenths * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    if (wholeDigits + 1 < digits.size() && digits[wholeDigits + 1] >= '5') {
        ++tenths;
    }
    return Grouped(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace

std::string Format(int number) {
    if (number >= 1000000) {
        float millions = static_cast<float>(number) / 1000000.0f;
        return (number % 1000000 != 0 ? GroupedOneDecimal(millions) : Grouped(number / 1000000)) +
               "M";
    }
    if (number < 10000) {
        return Grouped(number);
    }
    float thousands = static_cast<float>(number) / 1000.0f;
    return (number % 1000 != 0 ? GroupedOneDecimal(thousands) : Grouped(number / 1000)) + "K";
}

} // namespace IntExtensions

} // namespace vm
