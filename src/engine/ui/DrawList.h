#pragma once

#include "engine/Look.h"
#include "engine/Math.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Graphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {

// One thing to draw, in pixels of the window (not reference pixels), in drawing order.
struct DrawCommand {
    enum class Kind : std::uint8_t { Shape, Text };
    Kind kind = Kind::Shape;
    Rect rect;
    Rect clip; // nothing outside is drawn
    Color color;
    ImageShape shape = ImageShape::Fill;
    float lineWidth = 0; // frames, in pixels
    // Text: rich text already broken into lines, its size in pixels, laid in `rect`.
    std::string text;
    float fontSize = 0;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    bool outline = false;
    Color outlineColor;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
};

} // namespace engine::ui
