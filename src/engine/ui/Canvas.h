#pragma once
// A drawing surface for the UI nodes below it. A canvas with no canvas above it is a root canvas
// and covers the reference screen. Its sorting order places it among other canvases; a nested
// canvas with overrideSorting sorts by its own order inside its parent's place, one without draws
// as part of its parent.
//
// Drawing order is lexicographic over the chain of sorting orders from the root canvas down
// (layer 300 then window 31 sorts below layer 600 then window 61, however high a window's own
// order climbs), then hierarchy order within one canvas.

#include "engine/Component.h"
#include "engine/PropertyList.h"

namespace nomlet {

class Canvas : public Component {
public:
    Canvas() { MarkCounted(Counted::Canvas); }

    int sortingOrder = 0;
    bool overrideSorting = false;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("sortingOrder", self.sortingOrder);
        visit("overrideSorting", self.overrideSorting);
    }
};

} // namespace nomlet
