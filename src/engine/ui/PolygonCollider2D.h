#pragma once
// A polygon in a node's local space (reference pixels, the node's pivot at the origin, y up), used
// as a precise touch area.

#include <vector>

#include "engine/Component.h"
#include "engine/PropertyList.h"
#include "engine/Vector.h"

namespace nomlet {

class PolygonCollider2D : public Component {
public:
    std::vector<Vector2> points;

    // Even-odd rule; points on an edge may fall either way.
    bool ContainsLocal(Vector2 p) const;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("points", self.points);
    }
};

} // namespace nomlet
