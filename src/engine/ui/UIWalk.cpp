/*
 * Turns the active part of a scene's hierarchy into a list of UI graphics, with the frame,
 * opacity, clip and hit flag each has once its ancestors are applied. Visit goes depth first,
 * passing Context by value so that a node's changes reach its descendants but not its siblings,
 * while the canvas list and order counter are shared across all roots. Take gathers the entries
 * and sorts them bottom to top by canvas key; ForEach hands them out in hierarchy order, unsorted.
 * Both rely on UINodeParts::Read and UIRoleOf to sort out a node's components.
 */
#include "engine/ui/UIWalk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"

namespace nomlet {

namespace {

// State inherited from above. An unset clip means unclipped, which differs from an empty one.
struct Context {
    bool inCanvas = false;
    size_t canvas = 0;
    UIFrame frame;
    float alpha = 1;
    std::optional<Rect> clip;
    bool raycaster = false;
    bool blocks = true;
};

using Visitor = std::function<void(const UIWalkGraphic&, const std::vector<int>&)>;

void Visit(const GameObject& node, Context ctx, bool isRoot, UIWalk& walk, size_t& order, const Visitor* visit) {
    // Returning here drops the whole subtree, so active children of an inactive node are skipped
    // too.
    if (!node.activeSelf() || node.IsDestroyed()) return;
    const UINodeParts parts = UINodeParts::Read(node);
    const auto& [canvas, group, rect, raycaster, mask, graphics, graphicCount] = parts;

    // An outermost canvas fills the screen wherever its ancestors lie; a root keeps the screen
    // frame its caller set.
    if (canvas && !ctx.inCanvas) {
        ctx.frame = UIFrame::Screen();
    } else if (!isRoot) {
        ctx.frame = UIFrame::ChildOf(ctx.frame, node, rect);
    }
    if (canvas) {
        UIWalkCanvas entry{canvas, {}};
        if (ctx.inCanvas) entry.key = walk.canvases[ctx.canvas].key;
        // A nested canvas adds to the key only when it overrides sorting. Below an outermost
        // canvas of order 5, an override of 2 gives {5, 2}, which sorts after {5} and before {6};
        // without the override the key stays {5}.
        if (!ctx.inCanvas || canvas->overrideSorting) {
            entry.key.push_back(canvas->sortingOrder);
        }
        ctx.inCanvas = true;
        // Kept as an index because later pushes may move the list's storage.
        ctx.canvas = walk.canvases.size();
        walk.canvases.push_back(std::move(entry));
    }
    if (!ctx.inCanvas) {
        // Outside any canvas nothing is drawn by the UI; look for canvases further down.
        for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), ctx, false, walk, order, visit);
        return;
    }
    if (raycaster) ctx.raycaster = true;
    if (group) {
        ctx.alpha *= group->alpha;
        // Blocking is only ever switched off, so a group further down cannot restore it.
        if (!group->blocksRaycasts) ctx.blocks = false;
    }
    if (mask) {
        const Rect own = ctx.frame.World();
        if (ctx.clip) {
            auto both = Rect::Intersect(*ctx.clip, own);
            // With no overlap the clip becomes a zero-size rectangle; leaving it unset would show
            // the graphics unclipped.
            ctx.clip = both ? *both : Rect{own.x, own.y, 0, 0};
        } else {
            ctx.clip = own;
        }
    }
    for (size_t i = 0; i < graphicCount; ++i) {
        UIWalkGraphic entry{graphics[i], ctx.canvas, order++, ctx.frame, ctx.alpha, ctx.clip, ctx.raycaster && ctx.blocks};
        if (visit) (*visit)(entry, walk.canvases[ctx.canvas].key);
        else walk.graphics.push_back(entry);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), ctx, false, walk, order, visit);
}

} // namespace

// Scenes hold few component types, so a short list searched by type identity beats comparing type
// names or casting on every visit; a small table in front of it, indexed by the type's address,
// answers nearly every visit at once.
UINodeParts UINodeParts::Read(const GameObject& node) {
    UINodeParts parts;
    for (const auto& component : node.Components()) {
        const Component* c = component.get();
        // A disabled component counts as absent, so a disabled canvas starts no canvas here.
        if (!c->enabled()) continue;
        switch (UIRoleOf(*c)) {
            case UIRole::Canvas: parts.canvas = static_cast<const Canvas*>(c); break;
            case UIRole::Group: parts.group = static_cast<const CanvasGroup*>(c); break;
            case UIRole::Raycaster: parts.raycaster = true; break;
            case UIRole::Mask: parts.mask = true; break;
            case UIRole::Rect: parts.rect = static_cast<const RectTransform*>(c); break;
            case UIRole::Graphic:
                if (parts.graphicCount < kMaxGraphics) parts.graphics[parts.graphicCount++] = static_cast<const Graphic*>(c);
                break;
            case UIRole::Other: break;
        }
    }
    return parts;
}

UIRole UIRoleOf(const Component& c) {
    struct Entry {
        const std::type_info* type;
        UIRole role;
    };
    static std::vector<Entry> known;
    static std::array<Entry, 64> recent{};
    const std::type_info* type = &typeid(c);
    Entry& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) % recent.size()];
    // The full address is compared, so two types sharing a slot merely replace each other and
    // never swap roles.
    if (slot.type == type) return slot.role;
    for (const Entry& e : known) {
        if (e.type == type) {
            slot = e;
            return e.role;
        }
    }
    UIRole role = UIRole::Other;
    // These matches are exact: a class derived from Canvas is not taken for one, whereas the cast
    // below accepts any Graphic subclass.
    if (*type == typeid(Canvas)) role = UIRole::Canvas;
    else if (*type == typeid(CanvasGroup)) role = UIRole::Group;
    else if (*type == typeid(GraphicRaycaster)) role = UIRole::Raycaster;
    else if (*type == typeid(RectMask)) role = UIRole::Mask;
    else if (*type == typeid(RectTransform)) role = UIRole::Rect;
    else if (dynamic_cast<const Graphic*>(&c)) role = UIRole::Graphic;
    known.push_back({type, role});
    return role;
}

UIWalk UIWalk::Take(const Scene& scene) {
    UIWalk walk;
    size_t order = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        Context ctx;
        ctx.frame = UIFrame::Screen();
        Visit(*scene.Root(i), ctx, true, walk, order, nullptr);
    }
    // Stability keeps hierarchy order among equal keys, including those of different canvases.
    std::stable_sort(walk.graphics.begin(), walk.graphics.end(), [&walk](const UIWalkGraphic& a, const UIWalkGraphic& b) {
        return walk.canvases[a.canvas].key < walk.canvases[b.canvas].key;
    });
    return walk;
}

// The key passed to the visitor refers into this local walk, so a visitor must copy it to keep it.
void UIWalk::ForEach(const Scene& scene, const Visitor& visit) {
    UIWalk walk; // holds the canvases only
    size_t order = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        Context ctx;
        ctx.frame = UIFrame::Screen();
        Visit(*scene.Root(i), ctx, true, walk, order, &visit);
    }
}

bool UIWalk::Above(const UIWalkGraphic& a, const UIWalkGraphic& b) const {
    const auto& ka = canvases[a.canvas].key;
    const auto& kb = canvases[b.canvas].key;
    // Mirrors Take's order: the greater key is on top, then the later graphic in the hierarchy.
    if (ka != kb) return kb < ka;
    return a.order > b.order;
}

} // namespace nomlet
