#pragma once

#include "engine/Camera.h"
#include "engine/Look.h"
#include "platform/RenderStats.h"

#include <SDL2/SDL_render.h>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class TextRenderer;

// Draws every Look of the scene: world looks through the main camera (culled to the view),
// then screen looks over them, each sorted by layer and order. Shapes become coloured
// triangles sent in as few batches as the order allows; glyphs and labels go through the
// text renderer.
class SceneRenderer {
public:
    using Stats = RenderStats;

    SceneRenderer(SDL_Renderer* renderer, TextRenderer& text);

    // The CPU half: what is in view, in what order, as which triangles and labels.
    void Prepare(const engine::Camera* camera, int pixelWidth, int pixelHeight, float time);
    // The drawing half: clears to the camera's background and sends what Prepare collected.
    void Submit();
    void Draw(const engine::Camera* camera, int pixelWidth, int pixelHeight, float time) {
        Prepare(camera, pixelWidth, pixelHeight, time);
        Submit();
    }
    const Stats& stats() const { return stats_; }

private:
    struct Item {
        const engine::Look* look;
        float cx, cy; // centre in pixels
        float hw, hh; // half size in pixels, across and down before the turn
        float cosA, sinA, angle;
        float ppu; // pixels per unit of the look's own measures
        float alpha;
        float textScale;   // pixels per unit of text size
        std::uint64_t seq; // when it started drawing: the tie-break of the order
    };
    // Where a look was when it started drawing, for the index of static looks.
    struct Placed {
        const engine::Look* look;
        float x, z, reach;
        float scaleX, scaleZ, heading;
        bool underLooks; // a parent has a look, whose alpha counts
        std::uint64_t seq;
    };
    struct Slot {
        std::int64_t cell; // Moving for the list of looks looked at every frame
        std::size_t index;
    };
    static constexpr std::int64_t Moving = INT64_MIN;
    struct Command {
        bool text;
        std::size_t first, count; // indices (geometry) or the item (text)
    };

    void Collect(const engine::Camera* camera, int pixelWidth, int pixelHeight, float time);
    void Sync();
    void Rebuild();
    void Add(const engine::Look* look);
    void Remove(const engine::Look* look);
    bool MakeItem(const Placed& placed, bool isStatic, const engine::Camera* camera, int pixelWidth,
                  int pixelHeight, float time, Item& item) const;
    void Build(std::vector<Item>& items);
    void EmitShape(const Item& item);
    void EmitText(const Item& item);
    void Flush();

    // Geometry helpers in the item's own frame: x across, y down, in pixels from its centre.
    void Quad(const Item& item, float x0, float y0, float x1, float y1, SDL_Color color);
    void Ellipse(const Item& item, float rx, float ry, float inner, SDL_Color color);
    void DiamondFrame(const Item& item, float inset, float width, SDL_Color color);
    int Vertex(const Item& item, float x, float y, SDL_Color color);

    SDL_Renderer* renderer_;
    TextRenderer& text_;
    SDL_Color background_{0, 0, 0, 255};
    std::vector<Item> world_, screen_;
    // Static looks by the cell of the world they stand in; every other look in moving_.
    std::unordered_map<std::int64_t, std::vector<Placed>> cells_;
    std::vector<Placed> moving_;
    std::unordered_map<const engine::Look*, Slot> slots_;
    std::vector<engine::Look::Change> changes_;
    std::unordered_map<const engine::Look*, std::size_t> lastChange_;
    std::uint64_t nextSeq_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t batchStart_ = 0;
    std::vector<Command> commands_;
    std::vector<const Item*> textItems_;
    Stats stats_;
};

} // namespace platform
