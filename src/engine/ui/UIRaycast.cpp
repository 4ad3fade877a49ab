#include "engine/ui/UIRaycast.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/UIWalk.h"

namespace nomlet {

namespace {

bool Hits(const UIWalkGraphic& g, Vector2 point) {
    if (!g.raycastable || !g.graphic->raycastTarget) return false;
    if (g.clip && !g.clip->Contains(point)) return false;
    return g.graphic->Raycast(point, g.frame);
}

} // namespace

std::vector<RaycastHit> UIRaycast::All(const Scene& scene, Vector2 point) {
    const UIWalk walk = UIWalk::Take(scene);
    std::vector<RaycastHit> hits;
    // The walk is bottom first; the topmost hit comes first in the answer.
    for (auto it = walk.graphics.rbegin(); it != walk.graphics.rend(); ++it) {
        if (!Hits(*it, point)) continue;
        auto* graphic = const_cast<Graphic*>(it->graphic);
        hits.push_back({graphic, &graphic->gameObject()});
    }
    return hits;
}

RaycastHit UIRaycast::Top(const Scene& scene, Vector2 point) {
    const UIWalk walk = UIWalk::Take(scene);
    for (auto it = walk.graphics.rbegin(); it != walk.graphics.rend(); ++it) {
        if (!Hits(*it, point)) continue;
        auto* graphic = const_cast<Graphic*>(it->graphic);
        return {graphic, &graphic->gameObject()};
    }
    return {};
}

} // namespace nomlet
