#include "engine/ui/UIRaycast.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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

// ---- UIRaycastCache ----

// What the walk carries down to a node: the rules of UIWalk's walk.
struct UIRaycastCache::Context {
    bool inCanvas = false;
    int32_t parent = -1;
    int32_t mask = -1;
    int32_t grouped = -1;
    uint32_t canvas = 0; // index into the part's keys
    bool raycaster = false;
};

bool UIRaycastCache::Unchanged() const {
    if (parts_.size() != scene_.RootCount()) return false;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!Fresh(parts_[i], *scene_.Root(i))) return false;
    }
    return true;
}

bool UIRaycastCache::Fresh(const Part& part, const GameObject& root) const {
    if (part.root != &root || part.version != root.StructureVersion()) return false;
    for (const Sorting& s : part.sortings) {
        if (s.canvas->sortingOrder != s.order || s.canvas->overrideSorting != s.override) return false;
    }
    return true;
}

void UIRaycastCache::Refresh() {
    if (Unchanged()) return;
    // The targets are sorted again only when a part with targets changed or moved: most changes
    // are to roots without canvases (effects, sounds), and the order does not depend on those.
    size_t hadTargets = 0, keptTargets = 0;
    for (const Part& part : parts_) hadTargets += part.targets.empty() ? 0 : 1;
    bool resort = false;
    std::vector<Part> parts(scene_.RootCount());
    for (size_t i = 0; i < parts.size(); ++i) {
        const GameObject& root = *scene_.Root(i);
        // Roots keep their order but for one moved to the end now and then: look at the same
        // place first.
        size_t old = i < parts_.size() && parts_[i].root == &root ? i : parts_.size();
        for (size_t k = 0; old == parts_.size() && k < parts_.size(); ++k) {
            if (parts_[k].root == &root) old = k;
        }
        const bool kept = old < parts_.size() && Fresh(parts_[old], root);
        if (kept) {
            parts[i] = std::move(parts_[old]);
        } else {
            Take(parts[i], root);
        }
        if (parts[i].targets.empty()) continue;
        if (kept && old == i) {
            ++keptTargets;
        } else {
            resort = true;
        }
    }
    parts_ = std::move(parts);
    if (!resort && keptTargets == hadTargets) return;
    // Topmost first: a greater canvas key wins, later in the hierarchy (root order, then the
    // order within the root) wins among equal keys.
    order_.clear();
    for (size_t p = 0; p < parts_.size(); ++p) {
        for (size_t t = 0; t < parts_[p].targets.size(); ++t) order_.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(t)});
    }
    std::sort(order_.begin(), order_.end(), [this](const Ref& a, const Ref& b) {
        const std::vector<int>& ka = parts_[a.part].keys[parts_[a.part].targets[a.target].canvas];
        const std::vector<int>& kb = parts_[b.part].keys[parts_[b.part].targets[b.target].canvas];
        if (ka != kb) return kb < ka;
        return a.part != b.part ? a.part > b.part : a.target > b.target;
    });
}

void UIRaycastCache::Take(Part& part, const GameObject& root) {
    ++takes_;
    part = Part{};
    part.root = &root;
    part.version = root.StructureVersion();
    TakeNode(part, root, Context{});
    part.frames.resize(part.nodes.size());
    part.clips.resize(part.nodes.size());
    part.frameStamps.assign(part.nodes.size(), 0);
    part.clipStamps.assign(part.nodes.size(), 0);
}

void UIRaycastCache::TakeNode(Part& part, const GameObject& node, Context ctx) {
    if (!node.activeSelf() || node.IsDestroyed()) return;
    const UINodeParts parts = UINodeParts::Read(node);
    const auto& [canvas, group, rect, raycaster, mask, graphics, graphicCount] = parts;
    if (!canvas && !ctx.inCanvas) {
        // Outside any canvas nothing is hit; look for canvases further down.
        for (size_t i = 0; i < node.ChildCount(); ++i) TakeNode(part, *node.Child(i), ctx);
        return;
    }
    if (canvas) {
        std::vector<int> key;
        if (ctx.inCanvas) key = part.keys[ctx.canvas];
        if (!ctx.inCanvas || canvas->overrideSorting) key.push_back(canvas->sortingOrder);
        part.sortings.push_back({canvas, canvas->sortingOrder, canvas->overrideSorting});
        ctx.canvas = static_cast<uint32_t>(part.keys.size());
        part.keys.push_back(std::move(key));
    }
    const auto index = static_cast<int32_t>(part.nodes.size());
    Node entry;
    entry.object = &node;
    entry.rect = rect;
    entry.group = group;
    // The outermost canvas lays out on the screen; everything inside it in its parent.
    entry.parent = ctx.inCanvas ? ctx.parent : -1;
    entry.mask = mask ? index : ctx.mask;
    entry.grouped = group ? index : ctx.grouped;
    part.nodes.push_back(entry);
    ctx.inCanvas = true;
    ctx.parent = index;
    ctx.mask = entry.mask;
    ctx.grouped = entry.grouped;
    if (raycaster) ctx.raycaster = true;
    // Graphics no raycaster reaches are never hit, whatever their flags say.
    if (ctx.raycaster) {
        for (size_t i = 0; i < graphicCount; ++i) part.targets.push_back({graphics[i], static_cast<uint32_t>(index), ctx.canvas});
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) TakeNode(part, *node.Child(i), ctx);
}

bool UIRaycastCache::Blocked(const Part& part, uint32_t node) {
    for (int32_t g = part.nodes[node].grouped; g >= 0;) {
        const Node& n = part.nodes[static_cast<size_t>(g)];
        if (!n.group->blocksRaycasts) return true;
        g = n.parent >= 0 ? part.nodes[static_cast<size_t>(n.parent)].grouped : -1;
    }
    return false;
}

const UIFrame& UIRaycastCache::FrameOf(Part& part, uint32_t node) {
    // Up to the nearest node laid out in this call (or the outermost canvas), then down again.
    chain_.clear();
    for (int32_t i = static_cast<int32_t>(node); i >= 0 && part.frameStamps[static_cast<size_t>(i)] != stamp_;
         i = part.nodes[static_cast<size_t>(i)].parent) {
        chain_.push_back(static_cast<uint32_t>(i));
    }
    for (size_t k = chain_.size(); k-- > 0;) {
        const uint32_t i = chain_[k];
        const Node& n = part.nodes[i];
        part.frames[i] = n.parent < 0 ? UIFrame::Screen() : UIFrame::ChildOf(part.frames[static_cast<size_t>(n.parent)], *n.object, n.rect);
        part.frameStamps[i] = stamp_;
    }
    return part.frames[node];
}

const Rect& UIRaycastCache::ClipOf(Part& part, uint32_t maskNode) {
    if (part.clipStamps[maskNode] == stamp_) return part.clips[maskNode];
    const Rect own = FrameOf(part, maskNode).World();
    const int32_t parent = part.nodes[maskNode].parent;
    const int32_t above = parent >= 0 ? part.nodes[static_cast<size_t>(parent)].mask : -1;
    Rect clip = own;
    if (above >= 0) {
        const auto both = Rect::Intersect(ClipOf(part, static_cast<uint32_t>(above)), own);
        clip = both ? *both : Rect{own.x, own.y, 0, 0};
    }
    part.clips[maskNode] = clip;
    part.clipStamps[maskNode] = stamp_;
    return part.clips[maskNode];
}

RaycastHit UIRaycastCache::Top(Vector2 point) {
    Refresh();
    if (++stamp_ == 0) {
        // After four billion calls the stamps wrap: forget every one.
        for (Part& part : parts_) {
            std::fill(part.frameStamps.begin(), part.frameStamps.end(), 0);
            std::fill(part.clipStamps.begin(), part.clipStamps.end(), 0);
        }
        stamp_ = 1;
    }
    for (const Ref& ref : order_) {
        Part& part = parts_[ref.part];
        const Target& t = part.targets[ref.target];
        if (!t.graphic->raycastTarget || Blocked(part, t.node)) continue;
        if (const int32_t mask = part.nodes[t.node].mask; mask >= 0 && !ClipOf(part, static_cast<uint32_t>(mask)).Contains(point)) continue;
        if (!t.graphic->Raycast(point, FrameOf(part, t.node))) continue;
        auto* graphic = const_cast<Graphic*>(t.graphic);
        return {graphic, &graphic->gameObject()};
    }
    return {};
}

} // namespace nomlet
