/*
 * Rectangle arithmetic on plain floats, with half-open edges and computed sizes held at zero or
 * above.
 */
#pragma once

#include "engine/Math.h"

#include <algorithm>

namespace engine::ui {

// A rectangle of the interface: left, top, width and height, y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The left and top edges count as inside, the right and bottom do not, so a point on the seam
    // of two touching rectangles hits only one.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    bool Overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    // Rectangles that do not meet give zero width or height, not a negative one.
    Rect Intersect(const Rect& o) const {
        float left = std::max(x, o.x), top = std::max(y, o.y);
        float right = std::min(xMax(), o.xMax()), bottom = std::min(yMax(), o.yMax());
        return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    // With width 10 and d 8 the width becomes 0, but x still moves by 8.
    Rect Inset(float d) const {
        return {x + d, y + d, std::max(0.0f, width - 2 * d), std::max(0.0f, height - 2 * d)};
    }
    bool operator==(const Rect&) const = default;
};

} // namespace engine::ui
