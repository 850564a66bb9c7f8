/*
 * Converts a draw list into an ordered series of steps and replays them through SDL. Prepare
 * collects all shapes in one vertex and one index array and cuts the indices into batches; Submit
 * walks the steps, drawing each batch or handing a label to the text renderer, so later commands
 * paint over earlier ones. Prepare keeps only a pointer to the list, and Submit reads the labels
 * from it, so the list must stay alive and unchanged between the two. The measurer computes sizes
 * from the same fonts and size steps without making textures.
 */
#include "platform/UiRenderer.h"

#include "platform/FontLibrary.h"
#include "platform/TextRenderer.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

using engine::ui::DrawCommand;
using engine::ui::ImageShape;

SDL_Color ToSdl(engine::Color c) {
    auto byte = [](float v) {
        return static_cast<Uint8>(std::lround(engine::Mathf::Clamp01(v) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Rounds outwards so that partly covered pixels are kept: an x range of 10.4 to 20.2 becomes 10 to
// 21, 11 pixels wide. A rectangle turned inside out gets size 0, not a negative one.
SDL_Rect ToClip(const engine::ui::Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool SameClip(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(text) {}

// Empty or fully transparent quads add nothing. The two triangles share the diagonal from the
// first to the third corner, and their indices count from the start of vertices_, not of the
// batch, which is why Submit passes the whole vertex array each time.
void UiRenderer::Quad(float x0, float y0, float x1, float y1, SDL_Color c) {
    if (x1 <= x0 || y1 <= y0 || c.a == 0) {
        return;
    }
    int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{x0, y0}, c, {0, 0}});
    vertices_.push_back({{x1, y0}, c, {0, 0}});
    vertices_.push_back({{x1, y1}, c, {0, 0}});
    vertices_.push_back({{x0, y1}, c, {0, 0}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiRenderer::Shape(const DrawCommand& cmd) {
    SDL_Color c = ToSdl(cmd.color);
    const auto& r = cmd.rect;
    // Whole-pixel edges and a line of at least one pixel keep thin frames from blurring or
    // vanishing at small scales.
    float x0 = std::round(r.x), y0 = std::round(r.y);
    float x1 = std::round(r.xMax()), y1 = std::round(r.yMax());
    float w = std::max(1.0f, std::round(cmd.lineWidth));
    // The side bars fit between the top and bottom bars, so a translucent frame does not paint its
    // corners twice.
    auto frame = [&](float inset) {
        float a = x0 + inset, b = y0 + inset, cx = x1 - inset, cy = y1 - inset;
        Quad(a, b, cx, b + w, c);
        Quad(a, cy - w, cx, cy, c);
        Quad(a, b + w, a + w, cy - w, c);
        Quad(cx - w, b + w, cx, cy - w, c);
    };
    switch (cmd.shape) {
    case ImageShape::Fill:
        Quad(x0, y0, x1, y1, c);
        break;
    case ImageShape::Frame:
        frame(0);
        break;
    case ImageShape::DoubleFrame:
        frame(0);
        frame(3 * w);
        break;
    case ImageShape::CornerFrame: {
        frame(0);
        float k = 5 * w;
        Quad(x0, y0, x0 + k, y0 + k, c);
        Quad(x1 - k, y0, x1, y0 + k, c);
        Quad(x0, y1 - k, x0 + k, y1, c);
        Quad(x1 - k, y1 - k, x1, y1, c);
        break;
    }
    case ImageShape::NotchedFrame: {
        frame(0);
        // Each notch is centred on one edge, 6 line widths long and 3 deep: 12 by 6 pixels for a
        // line width of 2.
        float mx = std::round((x0 + x1) / 2), my = std::round((y0 + y1) / 2), k = 3 * w;
        Quad(mx - k, y0, mx + k, y0 + 3 * w, c);
        Quad(mx - k, y1 - 3 * w, mx + k, y1, c);
        Quad(x0, my - k, x0 + 3 * w, my + k, c);
        Quad(x1 - 3 * w, my - k, x1, my + k, c);
        break;
    }
    case ImageShape::DiamondFrame: {
        frame(0);
        float k = 4 * w;
        const float cornersX[] = {x0, x1, x0, x1};
        const float cornersY[] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            // Even entries are the left corners and the first two the top ones, so each centre
            // moves inwards by k on both axes and the diamond just touches both edges. With a line
            // width of 2 it spans 0 to 16 from the corner.
            float cx = cornersX[i] + (i % 2 == 0 ? k : -k);
            float cy = cornersY[i] + (i < 2 ? k : -k);
            int base = static_cast<int>(vertices_.size());
            vertices_.push_back({{cx, cy - k}, c, {0, 0}});
            vertices_.push_back({{cx + k, cy}, c, {0, 0}});
            vertices_.push_back({{cx, cy + k}, c, {0, 0}});
            vertices_.push_back({{cx - k, cy}, c, {0, 0}});
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        break;
    }
    case ImageShape::Circle: {
        constexpr int Segments = 32;
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
        int centre = static_cast<int>(vertices_.size());
        vertices_.push_back({{cx, cy}, c, {0, 0}});
        // Runs one past the last segment so that the final rim point closes the circle. Rim point
        // i sits at index centre + i + 1, so each triangle joins the centre to the previous rim
        // point and the one just added.
        for (int i = 0; i <= Segments; ++i) {
            float a = static_cast<float>(i) * 6.2831853f / Segments;
            vertices_.push_back({{cx + rx * std::cos(a), cy + ry * std::sin(a)}, c, {0, 0}});
            if (i > 0) {
                indices_.insert(indices_.end(), {centre, centre + i, centre + i + 1});
            }
        }
        break;
    }
    }
}

// Ends the open batch under the clip its shapes were recorded with. With no new indices it adds no
// step, so labels in a row leave no empty batches between them.
void UiRenderer::Flush(const SDL_Rect& clip) {
    if (indices_.size() > batchStart_) {
        steps_.push_back({false, batchStart_, indices_.size() - batchStart_, clip});
        batchStart_ = indices_.size();
    }
}

void UiRenderer::Prepare(const engine::ui::DrawList& list) {
    list_ = &list;
    vertices_.clear();
    indices_.clear();
    steps_.clear();
    batchStart_ = 0;
    stats_ = {};
    stats_.commands = list.commands.size();
    SDL_Rect clip{0, 0, 0, 0};
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& cmd = list.commands[i];
        SDL_Rect c = ToClip(cmd.clip);
        if (!SameClip(c, clip)) {
            // The waiting shapes belong to the old clip, so they are flushed before it is
            // replaced.
            Flush(clip);
            clip = c;
        }
        if (cmd.kind == DrawCommand::Kind::Text) {
            // Closing the batch here keeps the label above the shapes listed before it and below
            // those listed after.
            Flush(clip);
            steps_.push_back({true, i, 1, clip});
            ++stats_.labels;
        } else {
            Shape(cmd);
        }
    }
    Flush(clip);
    stats_.triangles = indices_.size() / 3;
}

void UiRenderer::Submit() {
    if (list_ == nullptr) {
        return;
    }
    for (const Step& step : steps_) {
        SDL_RenderSetClipRect(renderer_, &step.clip);
        if (!step.text) {
            SDL_RenderGeometry(renderer_, nullptr, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data() + step.first,
                               static_cast<int>(step.count));
            ++stats_.batches;
            continue;
        }
        const DrawCommand& cmd = list_->commands[step.first];
        const auto& r = cmd.rect;
        // Picks the anchor that the text renderer expects for this alignment: the left edge, the
        // centre or the right edge of the rectangle.
        float x = cmd.align == engine::TextAlign::Left     ? r.x
                  : cmd.align == engine::TextAlign::Center ? r.x + r.width / 2
                                                           : r.xMax();
        float y = r.y + r.height / 2;
        if (cmd.outline) {
            // The outline in its own colour all round, the coloured spans included.
            std::string plain = engine::ui::StripRichText(cmd.text);
            // Eight shifted copies go down first and the label itself on top. The shift is a
            // sixteenth of the font size but at least one pixel: 2 for size 32, 1 for size 12.
            float d = std::max(1.0f, cmd.fontSize / 16);
            const float offsets[][2] = {{-d, 0},  {d, 0}, {0, -d}, {0, d},
                                        {-d, -d}, {d, d}, {-d, d}, {d, -d}};
            for (const auto& o : offsets) {
                text_.Draw(plain, std::round(x + o[0]), std::round(y + o[1]), cmd.fontSize,
                           cmd.outlineColor, cmd.bold, cmd.align);
            }
        }
        text_.Draw(cmd.text, std::round(x), std::round(y), cmd.fontSize, cmd.color, cmd.bold,
                   cmd.align);
    }
    // A null rectangle turns clipping off, so whatever is drawn next is not cut to the last step's
    // clip.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

float UiTextMeasurer::Width(std::string_view text, float size, bool bold) const {
    if (text.empty()) {
        return 0;
    }
    const int step = TextRenderer::SizeStep(size);
    int width = 0;
    for (const auto& piece : fonts_.Pieces(text, bold)) {
        TTF_Font* font = fonts_.Get(piece.face, step);
        int w = 0, h = 0;
        if (font != nullptr && TTF_SizeUTF8(font, piece.text.c_str(), &w, &h) == 0) {
            width += w;
        }
    }
    // Widths are taken at the size step and scaled back: at size 50 the step is 52, so 104
    // measured pixels count as 100.
    return static_cast<float>(width) * size / static_cast<float>(step);
}

float UiTextMeasurer::LineHeight(float size) const {
    TTF_Font* font = fonts_.Get(FontFace::Latin, TextRenderer::SizeStep(size));
    if (font == nullptr) {
        // Without the font, a line is a quarter taller than its size, 25 for size 20, so layout
        // still gets a usable height.
        return size * 1.25f;
    }
    return static_cast<float>(TTF_FontLineSkip(font)) * size /
           static_cast<float>(TextRenderer::SizeStep(size));
}

} // namespace platform
