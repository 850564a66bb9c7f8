/*
 * Lays out rich text as one texture per run of a single font and draws those textures scaled,
 * tinted and, if asked, turned. Measure and Draw both go through Get, which finds a layout by
 * text, size step, weight and alignment or has Build make it, and stamps it with the current frame
 * number. EndFrame advances that number and drops layouts left idle, so it has to run once per
 * frame for their age to mean anything.
 */
#include "platform/TextRenderer.h"

#include "platform/RichText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A soft limit: nothing is dropped up to this count, and above it only idle layouts go, so the
// cache can stay larger while more labels are in use.
constexpr std::size_t CacheSoftLimit = 1024;
constexpr long long KeepFrames = 120;
} // namespace

// SDL destroys a renderer's textures together with the renderer, so the layouts must be gone
// before the renderer is.
void TextRenderer::TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts) {}

TextRenderer::~TextRenderer() = default;

// Steps widen as text grows: 1 pixel up to 24, then 2 up to 48, 4 up to 96 and 8 beyond, capped at
// 256. For example 31 gives 32, 50 gives 52 and 300 gives 256. The result is at least 1, so
// callers can divide by it.
int TextRenderer::SizeStep(float size) {
    int s = static_cast<int>(std::lround(size));
    if (s <= 24) {
        return std::max(s, 1);
    }
    if (s <= 48) {
        return (s + 1) / 2 * 2;
    }
    if (s <= 96) {
        return (s + 2) / 4 * 4;
    }
    return std::min((s + 4) / 8 * 8, 256);
}

// Works in two passes per line, since a piece cannot be placed until the tallest ascent of its
// line is known. Alignment comes last, because it needs the widest line of the whole block.
TextRenderer::Layout TextRenderer::Build(std::string_view text, int step, bool bold,
                                         engine::TextAlign align) {
    Layout layout;
    auto lines = ParseRichText(text, engine::Color::white(), bold);
    std::vector<float> lineWidths;
    std::vector<std::size_t> lineStarts;
    float top = 0;
    for (const auto& line : lines) {
        lineStarts.push_back(layout.pieces.size());
        // The line's height and baseline come from its tallest font.
        int ascent = 0, skip = 0;
        struct Pending {
            TTF_Font* font;
            const TextSpan* span;
            std::string text;
        };
        std::vector<Pending> pending;
        for (const auto& span : line.spans) {
            int size = span.size > 0 ? SizeStep(span.size) : step;
            for (auto& piece : fonts_.Pieces(span.text, span.bold)) {
                TTF_Font* font = fonts_.Get(piece.face, size);
                if (font == nullptr) {
                    continue;
                }
                ascent = std::max(ascent, TTF_FontAscent(font));
                skip = std::max(skip, TTF_FontLineSkip(font));
                pending.push_back({font, &span, std::move(piece.text)});
            }
        }
        // A line with nothing to draw still takes up height, so blank lines keep their gap: the
        // base font's line skip, or the step itself when there is no font.
        if (pending.empty()) {
            TTF_Font* font = fonts_.Get(bold ? FontFace::LatinBold : FontFace::Latin, step);
            skip = font != nullptr ? TTF_FontLineSkip(font) : step;
        }
        float x = 0;
        for (const auto& p : pending) {
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(p.font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface == nullptr) {
                continue;
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
            float w = static_cast<float>(surface->w), h = static_cast<float>(surface->h);
            SDL_FreeSurface(surface);
            if (texture == nullptr) {
                continue;
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            // Puts all fonts of the line on one baseline: with a line ascent of 20, a piece whose
            // font has ascent 14 starts 6 pixels lower.
            float y = top + static_cast<float>(ascent - TTF_FontAscent(p.font));
            layout.pieces.push_back({std::unique_ptr<SDL_Texture, TextureDeleter>(texture), x, y, w,
                                     h, p.span->color, p.span->colored});
            x += w;
        }
        lineWidths.push_back(x);
        layout.width = std::max(layout.width, x);
        top += static_cast<float>(skip);
    }
    layout.height = top;
    // A closing entry, so that the pieces of line l run from lineStarts[l] up to lineStarts[l +
    // 1], the last line included.
    lineStarts.push_back(layout.pieces.size());
    for (std::size_t l = 0; l + 1 < lineStarts.size(); ++l) {
        // In a block 100 wide, a line of 60 moves right by 20 when centred and by 40 when
        // right-aligned.
        float shift = align == engine::TextAlign::Left     ? 0
                      : align == engine::TextAlign::Center ? (layout.width - lineWidths[l]) * 0.5f
                                                           : layout.width - lineWidths[l];
        for (std::size_t i = lineStarts[l]; i < lineStarts[l + 1]; ++i) {
            layout.pieces[i].x += shift;
        }
    }
    return layout;
}

// The label's colour is not part of the key, because Draw applies it as a tint. The returned
// pointer survives later insertions into the map, but not the erasing in EndFrame.
TextRenderer::Layout* TextRenderer::Get(std::string_view text, int step, bool bold,
                                        engine::TextAlign align) {
    key_.assign(text);
    key_ += '\x1f';
    key_ += std::to_string(step);
    key_ += bold ? 'b' : 'r';
    key_ += static_cast<char>('0' + static_cast<int>(align));
    auto it = layouts_.find(key_);
    if (it == layouts_.end()) {
        it = layouts_.emplace(key_, Build(text, step, bold, align)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

engine::Vector2 TextRenderer::Measure(std::string_view text, float size, bool bold) {
    if (text.empty() || size <= 0) {
        return {};
    }
    int step = SizeStep(size);
    // Alignment only moves lines inside the block, so the left-aligned layout has the right size
    // for every alignment.
    Layout* layout = Get(text, step, bold, engine::TextAlign::Left);
    float scale = size / static_cast<float>(step);
    return {layout->width * scale, layout->height * scale};
}

void TextRenderer::Draw(std::string_view text, float x, float y, float size, engine::Color color,
                        bool bold, engine::TextAlign align, float angleDegrees) {
    if (text.empty() || size < MinimumSize || color.a <= 0) {
        return;
    }
    int step = SizeStep(size);
    Layout* layout = Get(text, step, bold, align);
    float scale = size / static_cast<float>(step);
    float w = layout->width * scale, h = layout->height * scale;
    float left = align == engine::TextAlign::Left     ? x
                 : align == engine::TextAlign::Center ? x - w * 0.5f
                                                      : x - w;
    float topY = y - h * 0.5f;
    for (auto& piece : layout->pieces) {
        // A span with its own colour keeps it but takes on the label's alpha too, so fading a
        // label fades all of its text.
        engine::Color c = piece.colored ? engine::Color{piece.color.r, piece.color.g, piece.color.b,
                                                        piece.color.a * color.a}
                                        : color;
        auto byte = [](float v) {
            return static_cast<Uint8>(std::lround(engine::Mathf::Clamp01(v) * 255.0f));
        };
        SDL_SetTextureColorMod(piece.texture.get(), byte(c.r), byte(c.g), byte(c.b));
        SDL_SetTextureAlphaMod(piece.texture.get(), byte(c.a));
        SDL_FRect dst{left + piece.x * scale, topY + piece.y * scale, piece.w * scale,
                      piece.h * scale};
        if (angleDegrees == 0) {
            SDL_RenderCopyF(renderer_, piece.texture.get(), nullptr, &dst);
        } else {
            // SDL takes the pivot relative to the piece's own top-left corner; subtracting it
            // makes all pieces turn about the same point (x, y), as one block.
            SDL_FPoint centre{x - dst.x, y - dst.y};
            SDL_RenderCopyExF(renderer_, piece.texture.get(), nullptr, &dst, angleDegrees, &centre,
                              SDL_FLIP_NONE);
        }
    }
}

void TextRenderer::EndFrame() {
    ++frame_;
    if (layouts_.size() <= CacheSoftLimit) {
        return;
    }
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        // A layout last used in frame 10 is kept in frame 130 and may go from frame 131 on.
        if (frame_ - it->second.lastUsed > KeepFrames) {
            it = layouts_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
