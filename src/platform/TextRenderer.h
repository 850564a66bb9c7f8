#pragma once

#include "engine/Look.h"
#include "engine/Math.h"
#include "platform/FontLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Draws labels with <color>, <b> and <size> spans. Each label is laid out once per size step
// into textures of white text, tinted when drawn, and kept while it is in use, so a label
// that stays on screen costs one copy per span and frame. Sizes are rounded to steps and the
// textures scaled to the exact size, so a zoom does not fill the cache with every size.
class TextRenderer {
public:
    TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws the label with its lines aligned as asked: (x, y) is the left edge, centre or
    // right edge of the block across, and its middle down; `size` is the font size in pixels;
    // the block turns by `angleDegrees` (clockwise) about (x, y). Labels below a readable size
    // are not drawn.
    void Draw(std::string_view text, float x, float y, float size, engine::Color color, bool bold,
              engine::TextAlign align, float angleDegrees = 0);
    // The size of the block in pixels.
    engine::Vector2 Measure(std::string_view text, float size, bool bold);

    // Lets go of layouts that have not been drawn for a while.
    void EndFrame();
    std::size_t CachedLayouts() const { return layouts_.size(); }

    // The font size actually rasterised for a requested one.
    static int SizeStep(float size);
    static constexpr float MinimumSize = 5.0f;

private:
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    struct Piece {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        float x, y, w, h;
        engine::Color color;
        bool colored;
    };
    struct Layout {
        std::vector<Piece> pieces;
        float width = 0, height = 0;
        long long lastUsed = 0;
    };

    Layout* Get(std::string_view text, int step, bool bold, engine::TextAlign align);
    Layout Build(std::string_view text, int step, bool bold, engine::TextAlign align);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unordered_map<std::string, Layout> layouts_;
    std::string key_;
    long long frame_ = 0;
};

} // namespace platform
