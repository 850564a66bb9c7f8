/*
 * Lays out a label's rich text once and keeps the result, so repeated drawing and measuring reuse
 * it until an input in the cache key differs.
 */
#include "engine/ui/Graphics.h"

#include <algorithm>

namespace engine::ui {

const std::string& Label::Wrapped(const ITextMeasurer& measurer, float width, float scale) const {
    // Without wrapping the width is keyed as 0, so resizing the label does not force a new layout.
    float w = wrap ? width : 0;
    if (cacheSource_ != text || cacheWidth_ != w || cacheSize_ != fontSize ||
        cacheMeasurer_ != &measurer || cacheScale_ != scale) {
        auto lines = ParseRichText(text, color);
        lines = WrapRichText(lines, w, fontSize, measurer);
        // Heights are summed before the spans are scaled, so they stay in reference pixels. Each
        // line takes its largest span, but at least fontSize.
        cacheHeight_ = 0;
        for (const TextLine& line : lines) {
            float size = fontSize;
            for (const TextSpan& span : line.spans) {
                size = std::max(size, span.size);
            }
            cacheHeight_ += measurer.LineHeight(size);
        }
        for (TextLine& line : lines) {
            for (TextSpan& span : line.spans) {
                span.size *= scale;
            }
        }
        cacheText_ = ToRichText(lines, color);
        cacheSource_ = text;
        cacheWidth_ = w;
        cacheSize_ = fontSize;
        cacheMeasurer_ = &measurer;
        cacheScale_ = scale;
    }
    return cacheText_;
}

float Label::PreferredHeight(const ITextMeasurer& measurer, float width) const {
    // Reusing the last scale keeps measuring from discarding the text cached for drawing; before
    // any layout it is -1, so 1 is used.
    Wrapped(measurer, width, cacheScale_ > 0 ? cacheScale_ : 1);
    return cacheHeight_;
}

} // namespace engine::ui
