#pragma once

#include "engine/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// A run of text drawn in one style.
struct TextSpan {
    std::string text;
    engine::Color color;
    // True when a <color> tag set the colour, false when it is the label's own.
    bool colored = false;
    bool bold = false;
    // A <size=N> span: its line height in pixels; 0 keeps the label's own size.
    float size = 0;
};

struct TextLine {
    std::vector<TextSpan> spans;
};

// Splits a label into lines (at '\n') and styled spans. Understood tags: <color=#RRGGBB>,
// <color=#RRGGBBAA> and <color=name> (the usual colour names) closed by </color>, <b>...</b>
// and <size=N>...</size>. Tags nest; a span left open runs to the end. Anything else that
// looks like a tag (an unknown name, a bad value, a closing tag with nothing open) is shown as
// written, so a stray '<' in a text never swallows it.
std::vector<TextLine> ParseRichText(std::string_view text, engine::Color color, bool bold = false);

// The text without its tags (what a reader sees).
std::string StripRichText(std::string_view text);

// A colour by its rich-text name ("red", "white", "orange" ...), or none.
std::optional<engine::Color> NamedColor(std::string_view name);

} // namespace engine::ui
