#pragma once

#include "engine/ui/DrawList.h"
#include "engine/ui/TextMeasurer.h"

#include <SDL2/SDL_render.h>
#include <cstddef>
#include <vector>

namespace platform {

class FontLibrary;
class TextRenderer;

// Paints the interface's draw list over the scene: runs of shapes as one batch of triangles
// each (until a label or a change of clip), labels through the text renderer.
class UiRenderer {
public:
    struct Stats {
        std::size_t commands = 0;
        std::size_t triangles = 0;
        std::size_t labels = 0;
        std::size_t batches = 0;
    };

    UiRenderer(SDL_Renderer* renderer, TextRenderer& text);

    // The CPU half: turns the shapes into triangles.
    void Prepare(const engine::ui::DrawList& list);
    // Sends what Prepare made.
    void Submit();
    void Draw(const engine::ui::DrawList& list) {
        Prepare(list);
        Submit();
    }
    const Stats& stats() const { return stats_; }

private:
    struct Step {
        bool text;
        std::size_t first, count; // indices, or the command
        SDL_Rect clip;
    };
    void Shape(const engine::ui::DrawCommand& cmd);
    void Quad(float x0, float y0, float x1, float y1, SDL_Color c);
    void Flush(const SDL_Rect& clip);

    SDL_Renderer* renderer_;
    TextRenderer& text_;
    const engine::ui::DrawList* list_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t batchStart_ = 0;
    std::vector<Step> steps_;
    Stats stats_;
};

// Text widths for the interface's layout, from the fonts the text renderer draws with.
class UiTextMeasurer : public engine::ui::ITextMeasurer {
public:
    explicit UiTextMeasurer(FontLibrary& fonts) : fonts_(fonts) {}
    float Width(std::string_view text, float size, bool bold) const override;
    float LineHeight(float size) const override;

private:
    FontLibrary& fonts_;
};

} // namespace platform
