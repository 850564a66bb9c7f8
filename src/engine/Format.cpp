/*
 * Fills a pattern with numbered placeholders from a list of arguments. FormatList scans the
 * pattern once, copies plain text and hands a placeholder's spec to FormatArg::Render, which picks
 * the layout by the first character of the spec: zero-padded, fixed decimals or grouped thousands.
 * Malformed input stays visible: an unresolved placeholder is kept as written, and a number with
 * an unknown spec gets its default form.
 */
#include "engine/Format.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Puts a comma where a multiple of three digits remains: "1234567" has 6 left after the 1 and 3
// left after the 4, giving 1,234,567. The sign is not counted, so -123 gets no comma.
std::string GroupThousands(const std::string& digits) {
    // digits: optional '-' then the integer part.
    std::size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::string out = digits.substr(0, start);
    std::size_t n = digits.size() - start;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[start + i];
        std::size_t remaining = n - i - 1;
        if (remaining > 0 && remaining % 3 == 0) {
            out += ',';
        }
    }
    return out;
}

std::string Fixed(double value, int decimals, bool group) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    if (!group) {
        return text;
    }
    // Only the part before the point is grouped: 1234.5 with two decimals splits into "1234" and
    // ".50" and gives 1,234.50. With zero decimals there is no point and the rest is empty.
    std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string rest = point == std::string::npos ? "" : text.substr(point);
    return GroupThousands(whole) + rest;
}

// The sign is not part of the width: -5 at width 3 gives -005. Longer numbers are kept whole.
std::string PadDigits(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    while (digits.size() < width) {
        digits.insert(digits.begin(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

// Reads the number after the kind letter, so "F3" gives 3; a missing number or a non-digit gives
// the fallback.
int SpecNumber(std::string_view spec, int fallback) {
    if (spec.size() < 2) {
        return fallback;
    }
    int n = 0;
    for (char c : spec.substr(1)) {
        if (c < '0' || c > '9') {
            return fallback;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

std::string FormatArg::Render(std::string_view spec) const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        return *text;
    }
    bool isInt = std::holds_alternative<std::int64_t>(value_);
    double real =
        isInt ? static_cast<double>(std::get<std::int64_t>(value_)) : std::get<double>(value_);
    if (spec.empty()) {
        if (isInt) {
            return std::to_string(std::get<std::int64_t>(value_));
        }
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", real);
        return buffer;
    }
    char kind = spec[0];
    if (kind == '0') {
        // The length of the spec is the width, so "000" turns 7 into 007. A real is rounded first:
        // 2.5 becomes 3.
        std::int64_t whole = isInt ? std::get<std::int64_t>(value_) : std::llround(real);
        return PadDigits(whole, spec.size());
    }
    if (kind == 'D' || kind == 'd') {
        std::int64_t whole = isInt ? std::get<std::int64_t>(value_) : std::llround(real);
        return PadDigits(whole, static_cast<std::size_t>(SpecNumber(spec, 0)));
    }
    if (kind == 'F' || kind == 'f') {
        return Fixed(real, SpecNumber(spec, 2), false);
    }
    if (kind == 'N' || kind == 'n') {
        return Fixed(real, SpecNumber(spec, 2), true);
    }
    return Render("");
}

std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            // With no closing brace ahead, the rest is copied as it stands and the scan ends.
            out.append(pattern.substr(i));
            break;
        }
        std::string_view inside = pattern.substr(i + 1, close - i - 1);
        // For "{1:F2}" the index text is "1" and the spec "F2"; without a colon the whole inside
        // is the index.
        std::size_t colon = inside.find(':');
        std::string_view indexText = inside.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? "" : inside.substr(colon + 1);
        bool numeric = !indexText.empty();
        std::size_t index = 0;
        for (char d : indexText) {
            if (d < '0' || d > '9') {
                numeric = false;
                break;
            }
            index = index * 10 + static_cast<std::size_t>(d - '0');
        }
        if (!numeric || index >= args.size()) {
            out.append(pattern.substr(i, close - i + 1));
        } else {
            out += args[index].Render(spec);
        }
        i = close;
    }
    return out;
}

} // namespace engine
