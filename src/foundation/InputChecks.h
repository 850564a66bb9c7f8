#pragma once

// Checks for text that comes from outside the game (content files, downloaded data, command
// lines): numbers read strictly, JSON nesting bounded before any reader recurses into it, and
// input quoted in messages with its control characters made visible.

#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace vm {

// A number that is not one, or does not fit: the message names the option and the value.
class NumberError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// `text` as a copy with every control character (a NUL included) and DEL written as an escape
// ("\n", "\t", "\x00"), so that a message that quotes input is never cut short or garbled.
std::string EscapeForMessage(std::string_view text);

// The whole of `text` as a number of type T: no sign on an unsigned type, no spaces, no trailing
// characters, nothing out of range. Otherwise a NumberError: "--frames needs a whole number, not
// 'abc'". `what` names the value in the message (an option, a field).
template <class T>
requires std::is_arithmetic_v<T> T ParseNumber(std::string_view what, std::string_view text) {
    T value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes no '+'; a leading '-' on an unsigned type is refused by it as well.
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (text.empty() || ec != std::errc() || stop != end) {
        const char* kind = std::is_integral_v<T> ? "a whole number" : "a number";
        std::string problem = ec == std::errc::result_out_of_range ? " (out of range)" : "";
        throw NumberError(std::string(what) + " needs " + kind + ", not '" +
                          EscapeForMessage(text) + "'" + problem);
    }
    return value;
}

// The deepest nesting of arrays and objects that the game reads from a JSON text. Content nests
// a few levels; the limit keeps every recursive reader, copy and writer far from the stack's end.
inline constexpr int MaxJsonDepth = 64;

// Where a JSON text nests deeper than MaxJsonDepth, as "line L, column C" (1-based, counted in
// bytes), or an empty string when it does not. Strings are skipped with their escapes; the text
// need not be valid JSON otherwise (the parser reports that).
std::string FindOverDeepJson(std::string_view text, int maxDepth = MaxJsonDepth);

} // namespace vm
