/*
 * Counts the edges crossed by a ray going right from the point; an odd count means inside.
 */
#include "engine/ui/PolygonCollider2D.h"

#include <cmath>

namespace nomlet {

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
    bool inside = false;
    const size_t n = points.size();
    if (n < 3) return false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = points[i], b = points[j];
        // Horizontal edges fail the first test, so the division never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

} // namespace nomlet
