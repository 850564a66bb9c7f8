#include "engine/ui/Graphics.h"

namespace engine::ui {

const std::string& Label::Wrapped(const ITextMeasurer& measurer, float width) const {
    float w = wrap ? width : 0;
    if (cacheSource_ != text || cacheWidth_ != w || cacheSize_ != fontSize ||
        cacheMeasurer_ != &measurer) {
        auto lines = ParseRichText(text, color);
        lines = WrapRichText(lines, w, fontSize, measurer);
        cacheText_ = ToRichText(lines, color);
        cacheLines_ = lines.size();
        cacheSource_ = text;
        cacheWidth_ = w;
        cacheSize_ = fontSize;
        cacheMeasurer_ = &measurer;
    }
    return cacheText_;
}

float Label::PreferredHeight(const ITextMeasurer& measurer, float width) const {
    Wrapped(measurer, width);
    return static_cast<float>(cacheLines_) * measurer.LineHeight(fontSize);
}

} // namespace engine::ui
