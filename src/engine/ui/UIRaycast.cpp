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
    // One pass keeping the best hit so far: later in the hierarchy wins among equal canvas keys,
    // a greater key wins otherwise.
    const Graphic* best = nullptr;
    std::vector<int> bestKey;
    UIWalk::ForEach(scene, [&](const UIWalkGraphic& g, const std::vector<int>& key) {
        if (!Hits(g, point)) return;
        if (best && key < bestKey) return;
        best = g.graphic;
        bestKey = key;
    });
    if (!best) return {};
    auto* graphic = const_cast<Graphic*>(best);
    return {graphic, &graphic->gameObject()};
}

} // namespace nomlet
