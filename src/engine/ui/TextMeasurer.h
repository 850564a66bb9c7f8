#pragma once

#include "engine/Math.h"
#include "engine/ui/RichText.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// How wide text is drawn: the platform measures with its fonts, tests with fixed widths.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // The width in pixels of one line of plain text at a font size in pixels.
    virtual float Width(std::string_view text, float size, bool bold) const = 0;
    // The distance between two lines at a font size.
    virtual float LineHeight(float size) const { return size * 1.25f; }
};

// Every Latin character half the size wide, every wide (CJK) character the full size.
class FixedWidthTextMeasurer : public ITextMeasurer {
public:
    float Width(std::string_view text, float size, bool bold) const override;
};

// True for the code points that are drawn a full em wide and may break anywhere (CJK).
bool IsWideCodePoint(char32_t c);

// The label's lines wrapped to `width` at spaces and between wide characters (a word longer
// than the width stays whole on its own line), each span keeping its style. No width
// (width <= 0) only splits at the newlines.
std::vector<TextLine> WrapRichText(const std::vector<TextLine>& lines, float width, float size,
                                   const ITextMeasurer& measurer);

// The lines written back as rich text, for a renderer that reads the tags itself.
std::string ToRichText(const std::vector<TextLine>& lines, Color base);

} // namespace engine::ui
