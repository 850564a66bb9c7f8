#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Tween.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class LookShape : std::uint8_t {
    None,    // draws only its text, if any
    Rect,    // a filled rectangle of `size`
    Disc,    // a filled ellipse inside `size`
    Ring,    // an outline ellipse inside `size`, `outlineWidth` thick
    Diamond, // a rhombus touching the middle of each side of `size`
    Glyph,   // `text` alone, centred, `textSize` of the height
    Text,    // `text` as a label, `textSize` the height of a line
    Block,   // a filled rectangle with a rim along the sides and corners in `rimEdges`
};

// Where a look stands: in the world (units, through the camera), or on the screen (pixels
// from the top-left corner, y down, drawn over the world).
enum class LookSpace : std::uint8_t { World, Screen };

enum class TextAlign : std::uint8_t { Left, Center, Right };

// The sides and corners of a block, as bits of `Look::rimEdges`. Up is +z in the world.
namespace LookEdge {
inline constexpr std::uint8_t UpRight = 1;
inline constexpr std::uint8_t Right = 2;
inline constexpr std::uint8_t DownRight = 4;
inline constexpr std::uint8_t Down = 8;
inline constexpr std::uint8_t DownLeft = 16;
inline constexpr std::uint8_t Left = 32;
inline constexpr std::uint8_t UpLeft = 64;
inline constexpr std::uint8_t Up = 128;
} // namespace LookEdge

// What the renderer draws for an object: a simple shape with an optional glyph or label, in
// colours, at the object's position, turned by its rotation about the vertical axis and
// scaled by its x and z scale. The alpha multiplies every colour, and the alphas of looks
// on parent objects multiply it again, so a fade of a character fades all of its parts.
// A look on a static object (GameObject::isStatic, set by the end of the frame its look
// starts drawing in) is indexed by where it stands and must not move; tiles are.
class Look : public Component, public IFadeable {
public:
    LookShape shape = LookShape::Rect;
    LookSpace space = LookSpace::World;
    // A glyph or a label in UTF-8; labels may hold <color=...> spans.
    std::string text;
    Color fillColor = Color::white();
    Color outlineColor = Color::clear();
    // World units (pixels for screen looks); 0 draws no outline.
    float outlineWidth = 0;
    Color textColor = Color::white();
    // Glyph: its height as a share of size.y. Text: the line height in world units (pixels).
    float textSize = 0.6f;
    bool bold = false;
    // Text stays upright unless told to turn with the object.
    bool turnText = false;
    TextAlign textAlign = TextAlign::Center;
    // Along world x and z (pixels across and down for screen looks).
    Vector2 size{1, 1};
    // Block: the sides and corners that show the rim (LookEdge bits), in `outlineColor`. A
    // corner shows its mark only where neither of its sides has a rim.
    std::uint8_t rimEdges = 0;
    // Drawn in ascending layer, then order; looks of one layer and order draw their shapes
    // before their glyphs.
    int sortingLayer = 0;
    int sortingOrder = 0;
    // Simple motion, for drawing only (the transform is left alone): a turn in degrees per
    // second of game time, and a swing of the size by `pulse` (0.1 is 10 %) every
    // `pulsePeriod` seconds.
    float spin = 0;
    float pulse = 0;
    float pulsePeriod = 1;

    Look() { SkipFrameHooks(); }

    float GetAlpha() const override { return alpha_; }
    void SetAlpha(float alpha) override { alpha_ = Mathf::Clamp01(alpha); }

    // The looks that draw now: enabled, on active objects, in the order they were enabled.
    static const std::vector<Look*>& Drawn();
    // The slots the list holds, the gaps that looks leave included: what it costs to keep.
    static std::size_t Slots();

    // A look that started or stopped drawing, for a renderer that keeps its own index.
    struct Change {
        const Look* look; // only compared once it has stopped: it may be gone
        bool drawing;
    };
    // Moves the changes since the last call into `out`, in order. False when so many piled up
    // that they were dropped: then read Drawn() afresh.
    static bool TakeChanges(std::vector<Change>& out);

    void OnEnable() override;
    void OnDisable() override;
    ~Look() override;

private:
    static void CloseGaps();

    float alpha_ = 1;
    bool listed_ = false;
    std::size_t listIndex_ = 0;
};

} // namespace engine
