/*
 * Draws the engine's looks with SDL in two steps. Prepare brings the set of looks up to date,
 * culls and sorts them into items, and turns these into shared vertex and index lists and a list
 * of commands; Submit replays the commands in order. Static world looks normally wait in a grid of
 * cells with their placement cached, the others in one moving list, and slots_ tells where each
 * look is kept. Text commands point at the items and their looks, so both must stay as they are
 * from Prepare until Submit is done.
 */
#include "platform/SceneRenderer.h"

#include "engine/GameObject.h"
#include "platform/TextRenderer.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using engine::Look;
using engine::LookShape;

// Values outside 0 to 1 are clamped before rounding: 0.5 gives 128, and 1.7 gives 255.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(engine::Mathf::Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(engine::Color c, float alpha) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)};
}

// The heading of a rotation about the vertical axis, in degrees clockwise as seen from above
// (x right, z up): the rotation that turns +z toward +x.
float Heading(engine::Quaternion q) {
    // Without a vector part there is no rotation, so the Euler conversion can be skipped.
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        return 0;
    }
    return q.eulerAngles().y;
}

// The alpha of the look times that of the looks on its parents.
float EffectiveAlpha(const Look& look) {
    float alpha = look.GetAlpha();
    for (const engine::Transform* t = look.transform().parent(); t != nullptr && alpha > 0;
         t = t->parent()) {
        // Only the first look on each parent counts, and a parent without one changes nothing. An
        // alpha of 0.5 under a parent at 0.5 gives 0.25.
        for (const auto& c : t->gameObject().components()) {
            if (const auto* parentLook = dynamic_cast<const Look*>(c.get())) {
                alpha *= parentLook->GetAlpha();
                break;
            }
        }
    }
    return alpha;
}

// Compares layer and order alone. Build uses it to find runs of items that rank equal, so it must
// agree with the first two keys of the sort in Collect.
bool Before(const Look* a, const Look* b) {
    if (a->sortingLayer != b->sortingLayer) {
        return a->sortingLayer < b->sortingLayer;
    }
    return a->sortingOrder < b->sortingOrder;
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(text) {
    Rebuild();
}

namespace {
constexpr float CellSize = 8.0f;

// Packs both cell numbers into one key, cx in the upper 32 bits and cz in the lower. Going through
// uint32_t keeps the sign bits of a negative cz from spreading over cx.
std::int64_t CellKey(int cx, int cz) {
    return (static_cast<std::int64_t>(cx) << 32) ^
           static_cast<std::int64_t>(static_cast<std::uint32_t>(cz));
}
// Rounds down rather than toward zero, so the cells on both sides of zero are equally wide: 7.9 is
// in cell 0 and -1 in cell -1.
int CellOf(float v) {
    return static_cast<int>(std::floor(v / CellSize));
}

// How far from its centre a look may draw, in world units.
float Reach(const Look& look, engine::Vector3 scale) {
    float sx = std::fabs(scale.x), sz = std::fabs(scale.z);
    // Half the longer side times a little over the square root of 2 covers the corners at any
    // rotation, and the pulse term covers the largest swing. A 2 by 2 look at scale 1 with no
    // pulse or outline reaches 1.4143 units.
    float reach = std::max(look.size.x * sx, look.size.y * sz) * 0.5f * 1.4143f *
                      (1.0f + std::fabs(look.pulse)) +
                  look.outlineWidth * sx;
    if (look.shape == LookShape::None || look.shape == LookShape::Text) {
        // The text is not measured: each unit of its length counts as one textSize of width. A
        // length of 10 at size 0.5 and scale 1 adds 5 units.
        reach += static_cast<float>(look.text.size()) * look.textSize * sz;
    }
    return reach;
}
} // namespace

// Refills the lists from Look::Drawn(), at construction and whenever TakeChanges returns false in
// Sync. Pending changes are taken and dropped first, so that the next Sync does not apply them a
// second time.
void SceneRenderer::Rebuild() {
    changes_.clear();
    Look::TakeChanges(changes_); // all of them are in Drawn() now
    changes_.clear();
    cells_.clear();
    moving_.clear();
    slots_.clear();
    for (const Look* look : Look::Drawn()) {
        Add(look);
    }
}

void SceneRenderer::Sync() {
    changes_.clear();
    if (!Look::TakeChanges(changes_)) {
        Rebuild();
        return;
    }
    // Only a look's last change says whether it is still there to be read: one that started
    // and was destroyed within the same frame is gone, and its address may already belong to
    // a new look.
    lastChange_.clear();
    // Later entries overwrite earlier ones, which leaves the index of each look's last change.
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        lastChange_[changes_[i].look] = i;
    }
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        const auto& change = changes_[i];
        // Removals are applied wherever they stand in the list, additions only as a look's last
        // change. For add, remove, add at one address, the first add is skipped, the removal
        // clears an older entry if there is one, and the last add files the new look.
        if (!change.drawing) {
            Remove(change.look);
        } else if (lastChange_[change.look] == i) {
            Add(change.look);
        }
    }
}

void SceneRenderer::Add(const Look* look) {
    // A look that is already filed stays where it is, so adding it twice does not draw it twice.
    if (slots_.count(look)) {
        return;
    }
    // The sequence number grows with each look added and settles ties in Collect's sort.
    Placed placed{look, 0, 0, 0, 1, 1, 0, false, nextSeq_++};
    std::int64_t cell = Moving;
    // Placement is read once, here. A look filed in a cell is drawn with these cached values until
    // it is added anew, so moving its transform has no effect on where it appears.
    if (look->space == engine::LookSpace::World && look->gameObject().isStatic) {
        const engine::Transform& t = look->transform();
        engine::Vector3 p = t.position();
        engine::Vector3 scale = t.lossyScale();
        placed.x = p.x;
        placed.z = p.z;
        placed.scaleX = scale.x;
        placed.scaleZ = scale.z;
        placed.heading = Heading(t.rotation());
        placed.reach = Reach(*look, scale);
        // Notes whether some parent carries a look. When none does, MakeItem can take the look's
        // own alpha without walking up the parents.
        for (const engine::Transform* up = t.parent(); up != nullptr && !placed.underLooks;
             up = up->parent()) {
            placed.underLooks = up->gameObject().GetComponent<Look>() != nullptr;
        }
        // A look wider than a cell could reach into the view from a cell that is not looked at.
        if (placed.reach <= CellSize) {
            cell = CellKey(CellOf(p.x), CellOf(p.z));
        }
    }
    auto& list = cell == Moving ? moving_ : cells_[cell];
    // The slot is written before the push, while the list's size is still the index the new entry
    // will get.
    slots_[look] = {cell, list.size()};
    list.push_back(placed);
}

// Uses the pointer only as a key and never reads through it, because the look may be destroyed by
// now. A look without a slot is ignored.
void SceneRenderer::Remove(const Look* look) {
    auto it = slots_.find(look);
    if (it == slots_.end()) {
        return;
    }
    Slot slot = it->second;
    slots_.erase(it);
    auto& list = slot.cell == Moving ? moving_ : cells_[slot.cell];
    // The last entry fills the gap and its slot is corrected, so nothing else has to shift:
    // removing index 1 of 4 moves entry 3 to index 1. This changes the order of the list, which is
    // why drawing order rests on the sequence number.
    if (slot.index + 1 != list.size()) {
        list[slot.index] = list.back();
        slots_[list[slot.index].look].index = slot.index;
    }
    list.pop_back();
}

// Works out the look's place, size, alpha and rotation for this frame. Returns false when there is
// nothing to draw: a world look without a camera, one outside the view, or one with no alpha left.
// Entries from the cells use the placement cached by Add; the others ask their transform.
bool SceneRenderer::MakeItem(const Placed& placed, bool isStatic, const engine::Camera* camera,
                             int pixelWidth, int pixelHeight, float time, Item& item) const {
    const Look* look = placed.look;
    bool onScreen = look->space == engine::LookSpace::Screen;
    if (!onScreen && camera == nullptr) {
        return false;
    }
    // Only world looks are cached, and their drawing uses x and z, so y can be filled with 0 and
    // its scale with 1.
    engine::Vector3 p =
        isStatic ? engine::Vector3{placed.x, 0, placed.z} : look->transform().position();
    engine::Vector3 scale = isStatic ? engine::Vector3{placed.scaleX, 1, placed.scaleZ}
                                     : look->transform().lossyScale();
    float swing = 1.0f;
    // Size swings around its normal value: a pulse of 0.1 runs from 0.9 to 1.1. A period of 0
    // leaves it steady and avoids a division by zero.
    if (look->pulse != 0 && look->pulsePeriod > 0) {
        swing += look->pulse * std::sin(time * 2.0f * engine::Mathf::PI / look->pulsePeriod);
    }
    item = Item{};
    item.look = look;
    item.seq = placed.seq;
    // A screen look's position and size are taken as pixels directly, and it is not tested against
    // the edges of the picture.
    if (onScreen) {
        item.cx = p.x;
        item.cy = p.y;
        item.ppu = 1.0f;
        item.hw = look->size.x * 0.5f * scale.x * swing;
        item.hh = look->size.y * 0.5f * scale.y * swing;
        item.textScale = scale.y * swing;
    } else {
        float ppu = camera->PixelsPerUnit();
        engine::Vector3 eye = camera->transform().position();
        // The camera's position maps to the middle of the picture. With 1280 pixels across and 40
        // per unit, a look 2 units to the right lands at 640 + 80 = 720. z is subtracted because
        // pixel rows count downward.
        item.cx = pixelWidth * 0.5f + (p.x - eye.x) * ppu;
        item.cy = pixelHeight * 0.5f - (p.z - eye.z) * ppu;
        item.ppu = ppu * std::fabs(scale.x);
        item.hw = look->size.x * 0.5f * std::fabs(scale.x) * ppu * swing;
        item.hh = look->size.y * 0.5f * std::fabs(scale.z) * ppu * swing;
        item.textScale = ppu * std::fabs(scale.z) * swing;
        float reach = isStatic ? placed.reach * ppu : Reach(*look, scale) * ppu;
        if (item.cx + reach < 0 || item.cx - reach > pixelWidth || item.cy + reach < 0 ||
            item.cy - reach > pixelHeight) {
            return false;
        }
    }
    item.alpha = isStatic && !placed.underLooks ? look->GetAlpha() : EffectiveAlpha(*look);
    if (item.alpha <= 0) {
        return false;
    }
    // Screen looks ignore the rotation of their transform and turn by their spin alone.
    item.angle = (onScreen   ? 0.0f
                  : isStatic ? placed.heading
                             : Heading(look->transform().rotation())) +
                 look->spin * time;
    if (item.angle != 0) {
        float r = item.angle * engine::Mathf::Deg2Rad;
        item.cosA = std::cos(r);
        item.sinA = std::sin(r);
    } else {
        item.cosA = 1;
        item.sinA = 0;
    }
    return true;
}

// Gathers the looks to draw into world_ and screen_, in drawing order. Each entry of moving_ is
// tried, while cached ones are looked up through the cells around the camera's view. Without a
// camera only screen looks remain.
void SceneRenderer::Collect(const engine::Camera* camera, int pixelWidth, int pixelHeight,
                            float time) {
    Sync();
    world_.clear();
    screen_.clear();
    stats_.looks = slots_.size();
    Item item;
    for (const Placed& placed : moving_) {
        if (MakeItem(placed, false, camera, pixelWidth, pixelHeight, time, item)) {
            (placed.look->space == engine::LookSpace::Screen ? screen_ : world_).push_back(item);
        }
    }
    if (camera != nullptr && !cells_.empty()) {
        float minX, minZ, maxX, maxZ;
        camera->ViewBounds(minX, minZ, maxX, maxZ);
        // A look stands in its centre's cell and reaches at most a cell beyond it.
        for (int cz = CellOf(minZ) - 1; cz <= CellOf(maxZ) + 1; ++cz) {
            for (int cx = CellOf(minX) - 1; cx <= CellOf(maxX) + 1; ++cx) {
                // Uses find because the index operator would create an entry for each empty cell
                // looked at.
                auto it = cells_.find(CellKey(cx, cz));
                if (it == cells_.end()) {
                    continue;
                }
                for (const Placed& placed : it->second) {
                    // The cells searched extend past the view, so each look is tested against the
                    // bounds in world units before the costlier item is made.
                    if (placed.x + placed.reach < minX || placed.x - placed.reach > maxX ||
                        placed.z + placed.reach < minZ || placed.z - placed.reach > maxZ) {
                        continue;
                    }
                    if (MakeItem(placed, true, camera, pixelWidth, pixelHeight, time, item)) {
                        world_.push_back(item);
                    }
                }
            }
        }
    }
    // Sorts by layer, then order, then age. std::sort may reorder equal items, so without the
    // sequence number overlapping looks could swap places from frame to frame.
    auto order = [](const Item& a, const Item& b) {
        if (a.look->sortingLayer != b.look->sortingLayer) {
            return a.look->sortingLayer < b.look->sortingLayer;
        }
        if (a.look->sortingOrder != b.look->sortingOrder) {
            return a.look->sortingOrder < b.look->sortingOrder;
        }
        return a.seq < b.seq;
    };
    std::sort(world_.begin(), world_.end(), order);
    std::sort(screen_.begin(), screen_.end(), order);
    stats_.drawn = world_.size() + screen_.size();
}

// Makes all that Submit needs for one frame. Collect must run before Build, and world items are
// built before screen items so that the latter end up on top.
void SceneRenderer::Prepare(const engine::Camera* camera, int pixelWidth, int pixelHeight,
                            float time) {
    stats_ = {};
    background_ =
        camera != nullptr ? ToSdl(camera->backgroundColor, 1.0f) : SDL_Color{0, 0, 0, 255};
    Collect(camera, pixelWidth, pixelHeight, time);
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    textItems_.clear();
    batchStart_ = 0;
    Build(world_);
    Build(screen_);
    // Shapes after the last text have not been closed into a command yet.
    Flush();
    stats_.triangles = indices_.size() / 3;
}

void SceneRenderer::Build(std::vector<Item>& items) {
    // Within one layer and order, shapes first and then their glyphs, so that a floor of
    // marked tiles is one batch and not one per tile.
    for (std::size_t begin = 0; begin < items.size();) {
        std::size_t end = begin + 1;
        // The items are sorted, so if the first is not before this one, both have the same layer
        // and order.
        while (end < items.size() && !Before(items[begin].look, items[end].look)) {
            ++end;
        }
        for (std::size_t i = begin; i < end; ++i) {
            EmitShape(items[i]);
        }
        bool anyText = false;
        for (std::size_t i = begin; i < end && !anyText; ++i) {
            anyText = !items[i].look->text.empty();
        }
        if (anyText) {
            // Closing the shapes' batch first puts the glyphs on top of them, and shapes of a
            // later run on top of these glyphs. Runs without text skip this and share one batch
            // with their neighbours.
            Flush();
            for (std::size_t i = begin; i < end; ++i) {
                EmitText(items[i]);
            }
        }
        begin = end;
    }
}

// Turns the indices added since batchStart_ into one command, or does nothing if there are none.
// With batchStart_ at 12 and 18 indices, the command starts at 12 and counts 6.
void SceneRenderer::Flush() {
    if (indices_.size() > batchStart_) {
        commands_.push_back({false, batchStart_, indices_.size() - batchStart_});
        batchStart_ = indices_.size();
    }
}

// Takes a point relative to the item's centre, rotates it and moves it into the picture. Since y
// points down, positive angles turn clockwise: at 90 degrees the point (1, 0) lands one pixel
// below the centre. Returns the index of the new vertex.
int SceneRenderer::Vertex(const Item& item, float x, float y, SDL_Color color) {
    float sx = item.cx + x * item.cosA - y * item.sinA;
    float sy = item.cy + x * item.sinA + y * item.cosA;
    vertices_.push_back({{sx, sy}, color, {0, 0}});
    return static_cast<int>(vertices_.size() - 1);
}

void SceneRenderer::Quad(const Item& item, float x0, float y0, float x1, float y1,
                         SDL_Color color) {
    // Empty or inverted boxes are dropped. EmitShape relies on this when an outline is so thick
    // that no inside is left.
    if (color.a == 0 || x1 <= x0 || y1 <= y0) {
        return;
    }
    int a = Vertex(item, x0, y0, color);
    int b = Vertex(item, x1, y0, color);
    int c = Vertex(item, x1, y1, color);
    int d = Vertex(item, x0, y1, color);
    indices_.insert(indices_.end(), {a, b, c, a, c, d});
}

void SceneRenderer::Ellipse(const Item& item, float rx, float ry, float inner, SDL_Color color) {
    // inner 0: a filled ellipse; otherwise a band `inner` pixels wide inside the edge.
    if (color.a == 0 || rx <= 0 || ry <= 0) {
        return;
    }
    // Larger ellipses get more segments, between 12 and 72: a radius of 50 pixels gives 30 + 10 =
    // 40.
    int segments = std::clamp(static_cast<int>(std::max(rx, ry) * 0.6f) + 10, 12, 72);
    constexpr float TwoPi = 2.0f * engine::Mathf::PI;
    if (inner <= 0) {
        int centre = Vertex(item, 0, 0, color);
        // These hold vertex indices, with -1 for none yet. The first point has no predecessor to
        // form a triangle with, so the one after the loop closes the circle from the last point to
        // the first.
        int first = -1, prev = -1;
        for (int s = 0; s < segments; ++s) {
            float a = TwoPi * static_cast<float>(s) / static_cast<float>(segments);
            int v = Vertex(item, std::cos(a) * rx, std::sin(a) * ry, color);
            if (prev >= 0) {
                indices_.insert(indices_.end(), {centre, prev, v});
            } else {
                first = v;
            }
            prev = v;
        }
        indices_.insert(indices_.end(), {centre, prev, first});
        return;
    }
    // A band wider than the radius brings the inner edge to the centre, which fills the ellipse.
    float irx = std::max(rx - inner, 0.0f), iry = std::max(ry - inner, 0.0f);
    int firstOut = -1, firstIn = -1, prevOut = -1, prevIn = -1;
    for (int s = 0; s < segments; ++s) {
        float a = TwoPi * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(a), sn = std::sin(a);
        int o = Vertex(item, c * rx, sn * ry, color);
        int i = Vertex(item, c * irx, sn * iry, color);
        if (prevOut >= 0) {
            indices_.insert(indices_.end(), {prevOut, o, i, prevOut, i, prevIn});
        } else {
            firstOut = o;
            firstIn = i;
        }
        prevOut = o;
        prevIn = i;
    }
    indices_.insert(indices_.end(), {prevOut, firstOut, firstIn, prevOut, firstIn, prevIn});
}

void SceneRenderer::DiamondFrame(const Item& item, float inset, float width, SDL_Color color) {
    // width 0: a filled rhombus `inset` pixels inside the box; otherwise its outline band.
    if (color.a == 0) {
        return;
    }
    float w = item.hw - inset, h = item.hh - inset;
    if (w <= 0 || h <= 0) {
        return;
    }
    const float pts[4][2] = {{0, -h}, {w, 0}, {0, h}, {-w, 0}};
    if (width <= 0) {
        int a = Vertex(item, pts[0][0], pts[0][1], color);
        int b = Vertex(item, pts[1][0], pts[1][1], color);
        int c = Vertex(item, pts[2][0], pts[2][1], color);
        int d = Vertex(item, pts[3][0], pts[3][1], color);
        indices_.insert(indices_.end(), {a, b, c, a, c, d});
        return;
    }
    // The inner rhombus keeps the band `width` wide measured across each side.
    float k = std::max(0.0f, 1.0f - width * std::sqrt(w * w + h * h) / (w * h));
    // With w 30, h 40 and width 6, a side is 50 long and 24 from the centre. k is 1 - 6 * 50 /
    // 1200 = 0.75, which puts the inner side at 18 and leaves a band of 6. At k 0 the band fills
    // the rhombus.
    int outer[4], inner[4];
    for (int n = 0; n < 4; ++n) {
        outer[n] = Vertex(item, pts[n][0], pts[n][1], color);
        inner[n] = Vertex(item, pts[n][0] * k, pts[n][1] * k, color);
    }
    for (int n = 0; n < 4; ++n) {
        int m = (n + 1) % 4;
        indices_.insert(indices_.end(),
                        {outer[n], outer[m], inner[m], outer[n], inner[m], inner[n]});
    }
}

// Adds the item's triangles in pixels around its centre, with w and h as half the width and
// height. Nothing is drawn yet: Flush later makes these indices part of a command.
void SceneRenderer::EmitShape(const Item& item) {
    const Look& look = *item.look;
    SDL_Color fill = ToSdl(look.fillColor, item.alpha);
    SDL_Color outline = ToSdl(look.outlineColor, item.alpha);
    // An outline is at least one pixel wide, so it does not fade when zoomed out: 0.02 units at 30
    // pixels per unit would be 0.6 and becomes 1.
    float line = look.outlineWidth > 0 ? std::max(look.outlineWidth * item.ppu, 1.0f) : 0.0f;
    float w = item.hw, h = item.hh;
    switch (look.shape) {
    // These have no triangles of their own; EmitText adds their text, if they have one.
    case LookShape::None:
    case LookShape::Glyph:
    case LookShape::Text:
        break;
    case LookShape::Rect:
        // The strips and the fill meet without overlapping, top and bottom taking the corners.
        // With a partly transparent colour, an overlap would show as a stronger patch.
        if (line > 0 && outline.a > 0) {
            Quad(item, -w, -h, w, -h + line, outline);
            Quad(item, -w, h - line, w, h, outline);
            Quad(item, -w, -h + line, -w + line, h - line, outline);
            Quad(item, w - line, -h + line, w, h - line, outline);
            Quad(item, -w + line, -h + line, w - line, h - line, fill);
        } else {
            Quad(item, -w, -h, w, h, fill);
        }
        break;
    case LookShape::Disc:
        if (line > 0 && outline.a > 0) {
            // The fill stops where the outline band begins, so the two do not blend.
            Ellipse(item, w - line, h - line, 0, fill);
            Ellipse(item, w, h, line, outline);
        } else {
            Ellipse(item, w, h, 0, fill);
        }
        break;
    case LookShape::Ring:
        // Ellipse takes a band of 0 as a filled shape, so a ring keeps at least one pixel. Without
        // an outline width it uses the fill colour.
        Ellipse(item, w, h, std::max(line, 1.0f), line > 0 ? outline : fill);
        break;
    case LookShape::Diamond:
        // Here the fill covers the whole rhombus and the outline is laid over it, so a partly
        // transparent outline lets the fill show through.
        DiamondFrame(item, 0, 0, fill);
        if (line > 0) {
            DiamondFrame(item, 0, line, outline);
        }
        break;
    case LookShape::Block: {
        // The block, then a rim along every chosen side, and a mark on a chosen corner whose
        // sides have none.
        Quad(item, -w, -h, w, h, fill);
        // The rim takes the outline width, capped at half the shorter side. Without one it is a
        // quarter of the smaller half size: half sizes of 20 and 30 give 5 pixels.
        float e =
            line > 0 ? std::min(line, std::min(w, h)) : std::max(std::min(w, h) * 0.25f, 1.0f);
        using namespace engine::LookEdge;
        std::uint8_t open = look.rimEdges;
        bool up = open & Up, down = open & Down, left = open & Left, right = open & Right;
        if (up) {
            Quad(item, -w, -h, w, -h + e, outline);
        }
        if (down) {
            Quad(item, -w, h - e, w, h, outline);
        }
        if (left) {
            // Side rims leave out the corners that a top or bottom rim has already covered.
            Quad(item, -w, -h + (up ? e : 0), -w + e, h - (down ? e : 0), outline);
        }
        if (right) {
            Quad(item, w - e, -h + (up ? e : 0), w, h - (down ? e : 0), outline);
        }
        if ((open & UpLeft) && !up && !left) {
            Quad(item, -w, -h, -w + e, -h + e, outline);
        }
        if ((open & UpRight) && !up && !right) {
            Quad(item, w - e, -h, w, -h + e, outline);
        }
        if ((open & DownLeft) && !down && !left) {
            Quad(item, -w, h - e, -w + e, h, outline);
        }
        if ((open & DownRight) && !down && !right) {
            Quad(item, w - e, h - e, w, h, outline);
        }
        break;
    }
    }
}

void SceneRenderer::EmitText(const Item& item) {
    if (!item.look->text.empty()) {
        commands_.push_back({true, textItems_.size(), 1});
        // Keeps the address of an element of world_ or screen_, so neither list may grow or be
        // cleared before Submit has used it.
        textItems_.push_back(&item);
    }
}

// Clears the picture to the background and replays the commands. Labels read their text and colour
// from the looks at this point, not in Prepare.
void SceneRenderer::Submit() {
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const Command& command : commands_) {
        if (!command.text) {
            // Indices count from the start of the whole vertex list, so each batch passes all
            // vertices and only its own range of indices.
            SDL_RenderGeometry(renderer_, nullptr, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data() + command.first,
                               static_cast<int>(command.count));
            // Batches and labels are counted here but reset in Prepare, so submitting one frame
            // twice would count them twice.
            ++stats_.batches;
            continue;
        }
        const Item& item = *textItems_[command.first];
        const Look& look = *item.look;
        engine::Color color = look.textColor;
        color.a *= item.alpha;
        // Free text is scaled like a world size, while text on a shape is a share of the shape's
        // height: textSize 0.5 with hh 20 gives 20 pixels.
        float size = look.shape == LookShape::Text || look.shape == LookShape::None
                         ? look.textSize * item.textScale
                         : look.textSize * item.hh * 2.0f;
        float x = item.cx;
        if (look.shape == LookShape::Text || look.shape == LookShape::None) {
            // A label's box: aligned to its left or right edge when asked.
            if (look.textAlign == engine::TextAlign::Left) {
                x -= item.hw;
            } else if (look.textAlign == engine::TextAlign::Right) {
                x += item.hw;
            }
        }
        // Text stays upright on a turned shape unless turnText is set.
        text_.Draw(look.text, x, item.cy, size, color, look.bold, look.textAlign,
                   look.turnText ? item.angle : 0.0f);
        ++stats_.labels;
    }
    text_.EndFrame();
}

} // namespace platform
