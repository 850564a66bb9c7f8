#pragma once

#include "engine/Component.h"
#include "engine/Look.h"
#include "engine/Math.h"
#include "engine/ui/TextMeasurer.h"

#include <cstdint>
#include <string>

namespace engine::ui {

// Something an element draws. Graphics that are raycast targets are what the pointer hits.
class Graphic : public Component {
public:
    Graphic() { SkipFrameHooks(); }

    Color color = Color::white();
    // A multiplier on top of colour that buttons and fades change without losing the colour.
    Color tint = Color::white();
    bool raycastTarget = true;

    Color DrawnColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
};

// How an image fills its rectangle. The frames tell grades apart without their colour.
enum class ImageShape : std::uint8_t {
    Fill,         // a plain rectangle
    Frame,        // a thin border
    DoubleFrame,  // two borders
    CornerFrame,  // a border with solid corner squares
    NotchedFrame, // a border with cut-in notches at the middle of each side
    DiamondFrame, // a border with a diamond on each corner
    Circle,       // a filled disc
};

enum class FillDirection : std::uint8_t { Horizontal, Vertical };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Fill;
    // The border width of the frame shapes, in reference pixels.
    float frameWidth = 2;
    // A sprite of content ("UI/Image/Dispose"); the platform draws what it knows of it.
    std::string sprite;
    // A glyph drawn centred over the shape: how icons look without art.
    std::string glyph;
    Color glyphColor = Color::white();
    // The part drawn (bars, cool-downs): 1 the whole, from the left or the bottom.
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::Horizontal;
};

class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    // Rich text: <color=#RRGGBB|name>, <size=N>, <b>, newlines.
    std::string text;
    float fontSize = 24; // reference pixels
    bool bold = false;
    TextAlign alignment = TextAlign::Left;
    // Breaks lines at the width of the rectangle.
    bool wrap = false;
    bool outline = false;
    Color outlineColor = Color::black();
    // A panel drawn behind the text itself (not the whole rectangle), so that a text over a
    // busy picture stays readable; clear draws none, and an empty text shows none either.
    Color backing = Color::clear();

    // The text broken into lines that fit `width` (when wrapping), as rich text whose <size>
    // spans are multiplied by `scale` (reference to window pixels); kept while nothing of that
    // changes.
    const std::string& Wrapped(const ITextMeasurer& measurer, float width, float scale = 1) const;
    // The height of the text laid out at `width`.
    float PreferredHeight(const ITextMeasurer& measurer, float width) const;

private:
    mutable std::string cacheSource_, cacheText_;
    mutable float cacheWidth_ = -1, cacheSize_ = -1, cacheScale_ = -1;
    mutable float cacheHeight_ = 0;
    mutable const ITextMeasurer* cacheMeasurer_ = nullptr;
};

} // namespace engine::ui
