#pragma once

#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/ui/Graphics.h"

#include <array>
#include <string>
#include <string_view>

namespace engine::ui {

// A style of floating or hint text.
struct TextStyle {
    Color color;
    float size = 24;
    bool bold = false;
    bool outline = false;
};

// How a grade or an element is told apart: a colour and, for readers who cannot tell the
// colours, a frame shape and a glyph.
struct Mark {
    std::string name;
    Color color;
    ImageShape frame = ImageShape::Frame;
    std::string glyph;
};

// The look of the interface, from content/ui.json. Every key is required: a missing key, a bad
// colour, a font size under the smallest readable one or two grades that look alike stop the
// load with a message naming the key.
class Theme {
public:
    static constexpr float MinimumFontSize = 16;
    static constexpr int GradeCount = 5;
    static constexpr int ElementCount = 5;

    Color panel, frame, text, accent, dim;
    float fontSmall = 18, fontBody = 22, fontTitle = 30;
    std::array<Mark, GradeCount> grades;
    // fire, water, thunder, chaos, void
    std::array<Mark, ElementCount> elements;
    TextStyle hint, damage, critical;

    // Throws JsonError (from the document) naming the key.
    static Theme Parse(std::string_view text, std::string_view source = "ui.json");
    // The asset "ui.json" of the asset root.
    static Theme Load();

    // A slot's grade frame (and its glyph label, when given); a grade out of 0-4 shows the
    // plain empty frame.
    void ApplyGrade(Image& frame, Label* mark, int grade) const;
};

// "fill", "frame", "double", "corners", "notched", "diamond", "circle".
bool ShapeFromName(std::string_view name, ImageShape& shape);

} // namespace engine::ui
