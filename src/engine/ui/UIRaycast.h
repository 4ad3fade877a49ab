#pragma once
// Hit testing: which raycast targets lie under a point, topmost first. A graphic is a candidate
// when it is active and enabled, a raycast target, below a canvas with a GraphicRaycaster, not
// below a canvas group that blocks raycasts, inside every mask above it, and its own shape
// contains the point.

#include <vector>

#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/ui/Graphic.h"

namespace nomlet {

struct RaycastHit {
    Graphic* graphic = nullptr;
    GameObject* node = nullptr;
};

class UIRaycast {
public:
    // `point` is in UI space (y up).
    static std::vector<RaycastHit> All(const Scene& scene, Vector2 point);
    // The topmost hit, or an empty hit.
    static RaycastHit Top(const Scene& scene, Vector2 point);
};

} // namespace nomlet
