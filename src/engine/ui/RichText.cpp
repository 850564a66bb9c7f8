/*
 * Turns a label string with inline tags into lines of styled spans in one pass from left to right.
 * ParseRichText keeps the style in force and a stack of the styles that open tags replaced, and at
 * a '<' it asks ReadTag whether a known tag starts there. An opening tag pushes and changes the
 * style, a closing one restores it, and a rejected one becomes ordinary text. StripRichText runs
 * the same parse and keeps only the span texts, so both agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine::ui {

namespace {

// The style at the scan position. It is saved whole when a tag opens, so closing that tag needs no
// per-field undo.
struct Style {
    engine::Color color;
    bool colored;
    bool bold;
    float size;
};

enum class TagKind { Color, Bold, Size };

// `color` and `size` carry a value only on an opening tag of the matching kind; a closing tag
// leaves them at their defaults.
struct Tag {
    TagKind kind;
    bool closing;
    engine::Color color;
    float size = 0;
    std::size_t length; // characters of the tag, '<' to '>'
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a lone quote from serving as both its own start and end. Quotes that
    // do not match stay in the value, which then fails as a colour or a size.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The tag at text[0] ('<'), when it is one this reader understands.
std::optional<Tag> ReadTag(std::string_view text) {
    std::size_t close = text.find('>');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view body = text.substr(1, close - 1);
    // For "<b>" the '>' is at index 2, so the body is "b" and the length 3.
    Tag tag{TagKind::Bold, false, {}, 0, close + 1};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        std::string name = Lower(body.substr(1));
        if (name == "color") {
            tag.kind = TagKind::Color;
        } else if (name == "b") {
            tag.kind = TagKind::Bold;
        } else if (name == "size") {
            tag.kind = TagKind::Size;
        } else {
            return std::nullopt;
        }
        return tag;
    }
    std::size_t eq = body.find('=');
    // Without '=' `eq` is npos and the whole body is the name. "size=20" gives the name "size" and
    // the value "20".
    std::string name = Lower(body.substr(0, eq));
    std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : Unquote(body.substr(eq + 1));
    // Bold takes no value, so "<b=1>" falls through to the end and is rejected.
    if (name == "b" && eq == std::string_view::npos) {
        tag.kind = TagKind::Bold;
        return tag;
    }
    if (name == "color" && !value.empty()) {
        tag.kind = TagKind::Color;
        auto c = value.front() == '#' ? engine::Color::FromHex(value) : NamedColor(value);
        if (!c) {
            return std::nullopt;
        }
        tag.color = *c;
        return tag;
    }
    if (name == "size" && !value.empty()) {
        float size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // from_chars stops at the first character it can't use, so the `end` test rejects "20px".
        // Zero is refused because a span size of 0 means the label's own size.
        if (ec != std::errc{} || end != value.data() + value.size() || size <= 0 || size > 1000) {
            return std::nullopt;
        }
        tag.kind = TagKind::Size;
        tag.size = size;
        return tag;
    }
    return std::nullopt;
}

} // namespace

std::optional<engine::Color> NamedColor(std::string_view name) {
    struct Named {
        const char* name;
        const char* hex;
    };
    // Names here must be lower case, since the lookup lowers only its argument.
    static constexpr Named table[] = {
        {"aqua", "#00FFFF"},    {"black", "#000000"},     {"blue", "#0000FF"},
        {"brown", "#A52A2A"},   {"cyan", "#00FFFF"},      {"darkblue", "#0000A0"},
        {"fuchsia", "#FF00FF"}, {"green", "#008000"},     {"grey", "#808080"},
        {"gray", "#808080"},    {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},
        {"magenta", "#FF00FF"}, {"maroon", "#800000"},    {"navy", "#000080"},
        {"olive", "#808000"},   {"orange", "#FFA500"},    {"purple", "#800080"},
        {"red", "#FF0000"},     {"silver", "#C0C0C0"},    {"teal", "#008080"},
        {"white", "#FFFFFF"},   {"yellow", "#FFFF00"},
    };
    std::string lower = Lower(name);
    for (const auto& n : table) {
        if (lower == n.name) {
            return engine::Color::FromHex(n.hex);
        }
    }
    return std::nullopt;
}

std::vector<TextLine> ParseRichText(std::string_view text, engine::Color color, bool bold) {
    // Starting with one line means that empty text still gives one line, without spans.
    std::vector<TextLine> lines(1);
    std::vector<std::pair<TagKind, Style>> open; // what each open tag replaced
    Style style{color, false, bold, 0};
    std::string run;

    // Ends the current run under the current style, so it has to run before the style changes.
    // Empty runs are dropped: "<b></b>" leaves no span.
    auto flush = [&] {
        if (!run.empty()) {
            lines.back().spans.push_back({run, style.color, style.colored, style.bold, style.size});
            run.clear();
        }
    };

    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n') {
            // The style and the open tags are left alone here, so a tag can span several lines.
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '<') {
            if (auto tag = ReadTag(text.substr(i))) {
                if (!tag->closing) {
                    flush();
                    open.emplace_back(tag->kind, style);
                    if (tag->kind == TagKind::Color) {
                        style.color = tag->color;
                        style.colored = true;
                    } else if (tag->kind == TagKind::Bold) {
                        style.bold = true;
                    } else {
                        style.size = tag->size;
                    }
                    i += tag->length;
                    continue;
                }
                // A closing tag ends the innermost open tag of its kind, and every tag opened
                // inside that one.
                auto it = std::find_if(open.rbegin(), open.rend(),
                                       [&](const auto& o) { return o.first == tag->kind; });
                if (it != open.rend()) {
                    flush();
                    // In "<b>x<color=red>y</b>z" the "</b>" goes back to the style before "<b>",
                    // so z is neither bold nor red. A later "</color>" then finds nothing open and
                    // is shown as text.
                    style = it->second;
                    // A reverse iterator's base() lies one element further on, so
                    // std::next(it).base() points at the matched entry itself, which goes together
                    // with all entries above it.
                    open.erase(std::next(it).base(), open.end());
                    i += tag->length;
                    continue;
                }
            }
        }
        // A rejected '<' adds only itself, and scanning resumes at the next character. In "<x<b>"
        // the "<x" is thus kept as text and "<b>" still works.
        run += c;
        ++i;
    }
    flush();
    return lines;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The colour passed here has no effect, because the styles are thrown away.
    auto lines = ParseRichText(text, engine::Color::white());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        for (const auto& span : lines[i].spans) {
            out += span.text;
        }
    }
    return out;
}

} // namespace engine::ui
