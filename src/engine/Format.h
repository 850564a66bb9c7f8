#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// One argument of Format: a whole number, a real number or a text.
class FormatArg {
public:
    template <class T>
    requires std::is_integral_v<T> FormatArg(T value) : value_(static_cast<std::int64_t>(value)) {}
    template <class T>
    requires std::is_floating_point_v<T> FormatArg(T value) : value_(static_cast<double>(value)) {}
    // Strings, and whatever reads as one, come through here.
    FormatArg(std::string_view value) : value_(std::string(value)) {}
    FormatArg(const char* value) : value_(std::string(value ? value : "")) {}
    FormatArg(bool value) : value_(std::string(value ? "True" : "False")) {}

    std::string Render(std::string_view spec) const;

private:
    std::variant<std::int64_t, double, std::string> value_;
};

std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args);

// Composite formatting with numbered placeholders, as the game's texts and resource paths are
// written: "Missing skill {0}!", "Map/{0}/Dungeon{1:00}". A spec after the colon may be a run of
// zeros (minimum digits), "D<n>" (minimum digits), "F<n>" (fixed decimals) or "N<n>" (fixed
// decimals with thousands separators). "{{" and "}}" are literal braces. A placeholder whose
// index has no argument is kept as it stands.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return FormatList(pattern, std::vector<FormatArg>{FormatArg(args)...});
}

} // namespace engine
