#pragma once
// An axis-aligned rectangle in UI space: reference pixels of the 1080x1920 portrait screen, x to
// the right and y upwards from the bottom-left corner (the layout convention of anchors and
// pivots). Screen coordinates (pointer input, drawing) have y downwards from the top-left; see
// UIScreen for the conversions.

#include <algorithm>
#include <optional>

#include "engine/Vector.h"

namespace nomlet {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // (x, y) is the minimum corner

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    static Rect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

    // Edges count as inside on the minimum side only, so two rectangles that share an edge never
    // both contain a point on it.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    static std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
        const float lx = std::max(a.xMin(), b.xMin()), ly = std::max(a.yMin(), b.yMin());
        const float hx = std::min(a.xMax(), b.xMax()), hy = std::min(a.yMax(), b.yMax());
        if (hx <= lx || hy <= ly) return std::nullopt;
        return MinMax({lx, ly}, {hx, hy});
    }

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

} // namespace nomlet
