#include "engine/ui/UIRaycast.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIWalk.h"

namespace nomlet {

namespace {

bool Hits(const UIWalkGraphic& g, Vector2 point) {
    if (!g.raycastable || !g.graphic->raycastTarget()) return false;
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

namespace {

constexpr uint32_t kNone = UINT32_MAX;
// Siblings looked at past the expected one when matching a child to the old part: enough for a
// child added or removed here and there, without a quadratic search through a reordered list.
constexpr int kLookahead = 8;
// Hidden subtrees kept for when they are shown again: the windows a game keeps hidden between
// openings, with room to spare.
constexpr size_t kShelfSize = 16;

} // namespace

bool UIRaycastCache::Unchanged() const {
    // Nothing changed shape anywhere (a release right after its press, most often): only the
    // sortings, plain fields, can have moved.
    auto sortingsFresh = [this] {
        for (const Sorting& s : sortings_) {
            if (s.canvas->sortingOrder != s.order || s.canvas->overrideSorting != s.override) return false;
        }
        return true;
    };
    if (scene_.StructureVersion() == sceneSeen_) return sortingsFresh();
    if (roots_.size() != scene_.RootCount()) return false;
    for (size_t i = 0; i < roots_.size(); ++i) {
        const GameObject& root = *scene_.Root(i);
        if (roots_[i].root != &root) return false;
        // Without a canvas nothing below a root is hit, whatever changes there.
        if (root.CanvasCount() == 0 && !roots_[i].canvases) continue;
        if (roots_[i].version != root.StructureVersion()) return false;
    }
    return sortingsFresh();
}

bool UIRaycastCache::SortingsFresh(const Part& part, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const Sorting& s = part.sortings[i];
        if (s.canvas->sortingOrder != s.order || s.canvas->overrideSorting != s.override) return false;
    }
    return true;
}

bool UIRaycastCache::Fresh(const Part& part, const GameObject& root) const {
    return part.root == &root && part.version == root.StructureVersion() && SortingsFresh(part, 0, part.sortings.size());
}

void UIRaycastCache::FindCanvases(const GameObject& node) {
    if (!node.activeSelf() || node.IsDestroyed() || node.CanvasCount() == 0) return;
    // The node holds a canvas of its own (enabled or not) when it counts more than its children.
    uint32_t below = 0;
    for (size_t i = 0; i < node.ChildCount(); ++i) below += node.Child(i)->CanvasCount();
    if (node.CanvasCount() > below && UINodeParts::Read(node).canvas) {
        found_.push_back(&node);
        return;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) FindCanvases(*node.Child(i));
}

bool UIRaycastCache::Patched(Part& part, const GameObject& canvas) {
    // The patch first: only once it has found every node that holds a sorting as it was may the
    // sortings be read (a destroyed panel takes its canvas with it).
    if (part.visits.empty() || !Patch(part, 0, canvas) || !SortingsFresh(part, 0, part.sortings.size())) return false;
    part.version = canvas.StructureVersion();
    ++patches_;
    return true;
}

void UIRaycastCache::Refresh() {
    const bool same = Unchanged();
    sceneSeen_ = scene_.StructureVersion();
    if (same) return;
    ++epoch_;
    Retake();
    sortings_.clear();
    for (const Part& part : parts_) sortings_.insert(sortings_.end(), part.sortings.begin(), part.sortings.end());
}

void UIRaycastCache::Retake() {
    roots_.clear();
    found_.clear();
    for (size_t i = 0; i < scene_.RootCount(); ++i) {
        const GameObject& root = *scene_.Root(i);
        roots_.push_back({&root, root.StructureVersion(), root.CanvasCount() > 0});
        FindCanvases(root);
    }
    // The same canvases in the same order (nearly always): each part is brought up to date where
    // it is.
    bool inPlace = found_.size() == parts_.size();
    for (size_t i = 0; inPlace && i < found_.size(); ++i) inPlace = parts_[i].root == found_[i];
    if (inPlace) {
        bool resort = false;
        for (size_t i = 0; i < parts_.size(); ++i) {
            Part& part = parts_[i];
            const GameObject& canvas = *found_[i];
            if (Fresh(part, canvas) || Patched(part, canvas)) continue;
            const bool had = !part.targets.empty();
            Take(spare_, canvas, &part);
            std::swap(part, spare_);
            if (had || !part.targets.empty()) resort = true;
        }
        if (resort) Sort();
        return;
    }
    // The targets are sorted again only when a part with targets changed or moved: most changes
    // touch one canvas (a window, the flying coins' layer) and leave the others as they were.
    size_t hadTargets = 0, keptTargets = 0;
    for (const Part& part : parts_) hadTargets += part.targets.empty() ? 0 : 1;
    bool resort = false;
    std::vector<Part> parts(found_.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const GameObject& canvas = *found_[i];
        // Canvases keep their order but for one added or moved now and then: look at the same
        // place first.
        size_t old = i < parts_.size() && parts_[i].root == &canvas ? i : parts_.size();
        for (size_t k = 0; old == parts_.size() && k < parts_.size(); ++k) {
            if (parts_[k].root == &canvas) old = k;
        }
        const bool kept = old < parts_.size() && (Fresh(parts_[old], canvas) || Patched(parts_[old], canvas));
        if (kept) {
            parts[i] = std::move(parts_[old]);
        } else {
            Part fresh = std::move(spare_);
            Take(fresh, canvas, old < parts_.size() ? &parts_[old] : nullptr);
            parts[i] = std::move(fresh);
            if (old < parts_.size()) spare_ = std::move(parts_[old]);
        }
        if (old < parts_.size()) parts_[old].root = nullptr;
        if (parts[i].targets.empty()) continue;
        if (kept && old == i) {
            ++keptTargets;
        } else {
            resort = true;
        }
    }
    parts_ = std::move(parts);
    if (resort || keptTargets != hadTargets) Sort();
}

// Topmost first: a greater canvas key wins, later in the hierarchy (root order, then the order
// within the root) wins among equal keys. The few distinct keys are ranked, then the targets are
// placed by rank, walking from the last one back so that later ones come first within a rank.
void UIRaycastCache::Sort() {
    struct KeyRef {
        const int* data;
        uint32_t size;
        uint32_t slot; // into ranks
    };
    std::vector<KeyRef> keys;
    std::vector<uint32_t> firstSlot(parts_.size() + 1, 0);
    for (size_t p = 0; p < parts_.size(); ++p) {
        const Part& part = parts_[p];
        firstSlot[p] = static_cast<uint32_t>(keys.size());
        for (const Key& k : part.keys) keys.push_back({part.keyData.data() + k.begin, k.size, static_cast<uint32_t>(keys.size())});
    }
    firstSlot[parts_.size()] = static_cast<uint32_t>(keys.size());
    auto less = [](const KeyRef& a, const KeyRef& b) { return std::lexicographical_compare(a.data, a.data + a.size, b.data, b.data + b.size); };
    std::sort(keys.begin(), keys.end(), less);
    std::vector<uint32_t> ranks(keys.size(), 0);
    uint32_t rank = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && less(keys[i - 1], keys[i])) ++rank;
        ranks[keys[i].slot] = rank;
    }
    // Where each rank's run begins in the answer, the highest rank first.
    std::vector<uint32_t> next(keys.empty() ? 0 : rank + 2, 0);
    for (size_t p = 0; p < parts_.size(); ++p) {
        for (const Target& t : parts_[p].targets) ++next[rank - ranks[firstSlot[p] + t.canvas] + 1];
    }
    for (size_t r = 1; r < next.size(); ++r) next[r] += next[r - 1];
    order_.resize(next.empty() ? 0 : next.back());
    for (size_t p = parts_.size(); p-- > 0;) {
        const std::vector<Target>& targets = parts_[p].targets;
        for (size_t t = targets.size(); t-- > 0;) {
            order_[next[rank - ranks[firstSlot[p] + targets[t].canvas]]++] = {static_cast<uint32_t>(p), static_cast<uint32_t>(t)};
        }
    }
}

bool UIRaycastCache::Bare(const GameObject& node, bool raycaster) {
    if (!node.activeSelf() || node.IsDestroyed()) return true;
    const UINodeParts parts = UINodeParts::Read(node);
    // As TakeNode lists targets: graphics flagged as targets, below a raycaster.
    if (parts.raycaster) raycaster = true;
    for (size_t i = 0; raycaster && i < parts.graphicCount; ++i) {
        if (parts.graphics[i]->raycastTarget()) return false;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (!Bare(*node.Child(i), raycaster)) return false;
    }
    return true;
}

bool UIRaycastCache::Patch(Part& part, uint32_t visit, const GameObject& node) {
    // Versions name shapes: an equal one means nothing changed below. A bare subtree only needs to
    // be bare still; any other node must be as it was itself, with the same children in the same
    // order, each brought up to date in turn. A failure leaves every visit it updated right, so
    // the take that follows still copies them.
    const Visit& v = part.visits[visit];
    if (v.object != &node) return false;
    const uint64_t now = node.StructureVersion();
    if (v.version == now) return true;
    if (v.bare) {
        if (!Bare(node, v.in.raycaster)) return false;
    } else {
        if (node.OwnStructureVersion() > v.version) return false;
        uint32_t k = visit + 1;
        const uint32_t end = v.end;
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            if (k >= end || !Patch(part, k, *node.Child(i))) return false;
            k = part.visits[k].end;
        }
        if (k != end) return false;
    }
    part.visits[visit].version = now;
    return true;
}

void UIRaycastCache::Take(Part& part, const GameObject& root, const Part* old) {
    ++takes_;
    part.root = &root;
    part.version = root.StructureVersion();
    part.ClearTaken();
    const bool same = old && !old->visits.empty() && old->visits.front().object == &root;
    TakeNode(part, root, Context{}, same ? old : nullptr, same ? 0 : kNone);
    part.frames.resize(part.nodes.size());
    part.clips.resize(part.nodes.size());
    part.frameStamps.assign(part.nodes.size(), 0);
    part.clipStamps.assign(part.nodes.size(), 0);
}

bool UIRaycastCache::Reusable(const Part& old, uint32_t was, const GameObject& node, const Context& ctx) const {
    const Visit& v = old.visits[was];
    if (v.object != &node || v.version != node.StructureVersion()) return false;
    // The keys below extend the key above, which may have changed (a window's canvas given a new
    // order when it opens): Copy puts them on the key above now.
    if (v.in.inCanvas != ctx.inCanvas || v.in.raycaster != ctx.raycaster) return false;
    const size_t sortingsEnd = v.end < old.visits.size() ? old.visits[v.end].sortings : old.sortings.size();
    return SortingsFresh(old, v.sortings, sortingsEnd);
}

void UIRaycastCache::Copy(Part& part, const Part& old, uint32_t was, const Context& ctx) {
    const Visit v = old.visits[was];
    const bool last = v.end >= old.visits.size();
    const Visit* after = last ? nullptr : &old.visits[v.end];
    const uint32_t nodesEnd = after ? after->nodes : static_cast<uint32_t>(old.nodes.size());
    const uint32_t targetsEnd = after ? after->targets : static_cast<uint32_t>(old.targets.size());
    const uint32_t keysEnd = after ? after->keys : static_cast<uint32_t>(old.keys.size());
    const uint32_t sortingsEnd = after ? after->sortings : static_cast<uint32_t>(old.sortings.size());
    // Entries inside the subtree move by the difference between where it began then and now;
    // references out of it (the parent, mask, group and canvas above) are what the walk carries now.
    const auto dv = static_cast<int64_t>(part.visits.size()) - was;
    const auto dn = static_cast<int64_t>(part.nodes.size()) - v.nodes;
    const auto dt = static_cast<int64_t>(part.targets.size()) - v.targets;
    const auto dk = static_cast<int64_t>(part.keys.size()) - v.keys;
    const auto ds = static_cast<int64_t>(part.sortings.size()) - v.sortings;
    auto node = [&](int32_t i, int32_t outside) { return i >= static_cast<int32_t>(v.nodes) ? static_cast<int32_t>(i + dn) : outside; };
    auto canvas = [&](uint32_t k) { return k >= v.keys ? static_cast<uint32_t>(k + dk) : ctx.canvas; };
    // The keys inside, each the key above then its own orders: put on the key above as it is now.
    const uint32_t keysBegin = static_cast<uint32_t>(part.keys.size());
    const uint32_t dataBegin = static_cast<uint32_t>(part.keyData.size());
    const uint32_t oldAbove = v.in.inCanvas ? old.keys[v.in.canvas].size : 0;
    const Key above = ctx.inCanvas ? part.keys[ctx.canvas] : Key{};
    for (uint32_t i = v.keys; i < keysEnd; ++i) {
        const Key k = old.keys[i];
        const Key made{static_cast<uint32_t>(part.keyData.size()), above.size + k.size - oldAbove};
        for (uint32_t j = 0; j < above.size; ++j) {
            const int order = part.keyData[above.begin + j];
            part.keyData.push_back(order);
        }
        part.keyData.insert(part.keyData.end(), old.keyData.begin() + k.begin + oldAbove, old.keyData.begin() + k.begin + k.size);
        part.keys.push_back(made);
    }
    // Where the key data stood when a visit began: after the last key made before it.
    auto dataAt = [&](uint32_t keys) {
        return keys > keysBegin ? part.keys[keys - 1].begin + part.keys[keys - 1].size : dataBegin;
    };
    // Copied in bulk, then moved in place.
    const size_t visitsAt = part.visits.size();
    part.visits.insert(part.visits.end(), old.visits.begin() + was, old.visits.begin() + v.end);
    for (size_t i = visitsAt; i < part.visits.size(); ++i) {
        Visit& w = part.visits[i];
        w.end = static_cast<uint32_t>(w.end + dv);
        w.nodes = static_cast<uint32_t>(w.nodes + dn);
        w.targets = static_cast<uint32_t>(w.targets + dt);
        w.keys = static_cast<uint32_t>(w.keys + dk);
        w.keyData = dataAt(w.keys);
        w.sortings = static_cast<uint32_t>(w.sortings + ds);
        w.in.parent = node(w.in.parent, ctx.parent);
        w.in.mask = node(w.in.mask, ctx.mask);
        w.in.grouped = node(w.in.grouped, ctx.grouped);
        w.in.canvas = canvas(w.in.canvas);
    }
    const size_t nodesAt = part.nodes.size();
    part.nodes.insert(part.nodes.end(), old.nodes.begin() + v.nodes, old.nodes.begin() + nodesEnd);
    for (size_t i = nodesAt; i < part.nodes.size(); ++i) {
        Node& n = part.nodes[i];
        n.parent = node(n.parent, ctx.parent);
        n.mask = node(n.mask, ctx.mask);
        n.grouped = node(n.grouped, ctx.grouped);
    }
    const size_t targetsAt = part.targets.size();
    part.targets.insert(part.targets.end(), old.targets.begin() + v.targets, old.targets.begin() + targetsEnd);
    for (size_t i = targetsAt; i < part.targets.size(); ++i) {
        Target& t = part.targets[i];
        t.node = static_cast<uint32_t>(t.node + dn);
        t.canvas = canvas(t.canvas);
    }
    part.sortings.insert(part.sortings.end(), old.sortings.begin() + v.sortings, old.sortings.begin() + sortingsEnd);
}

void UIRaycastCache::Shelve(const GameObject& node, const Part& old, uint32_t was) {
    std::unique_ptr<Shelved> entry;
    for (auto it = shelf_.begin(); it != shelf_.end(); ++it) {
        if ((*it)->object == &node) {
            entry = std::move(*it);
            shelf_.erase(it);
            break;
        }
    }
    if (!entry && shelf_.size() >= kShelfSize) {
        entry = std::move(shelf_.front());
        shelf_.erase(shelf_.begin());
    }
    if (!entry) entry = std::make_unique<Shelved>();
    entry->object = &node;
    Part& kept = entry->part;
    kept.ClearTaken();
    const Visit& v = old.visits[was];
    Key above{0, 0};
    if (v.in.inCanvas) {
        const Key k = old.keys[v.in.canvas];
        kept.keyData.assign(old.keyData.begin() + k.begin, old.keyData.begin() + k.begin + k.size);
        above.size = k.size;
    }
    kept.keys.push_back(above);
    Context outside = v.in;
    outside.parent = outside.mask = outside.grouped = -1;
    outside.canvas = 0;
    Copy(kept, old, was, outside);
    shelf_.push_back(std::move(entry));
}

std::unique_ptr<UIRaycastCache::Shelved> UIRaycastCache::Unshelve(const GameObject& node) {
    for (auto it = shelf_.begin(); it != shelf_.end(); ++it) {
        if ((*it)->object == &node) {
            std::unique_ptr<Shelved> entry = std::move(*it);
            shelf_.erase(it);
            return entry;
        }
    }
    return nullptr;
}

void UIRaycastCache::TakeNode(Part& part, const GameObject& node, Context ctx, const Part* old, uint32_t was) {
    if (was != kNone && Reusable(*old, was, node, ctx)) {
        Copy(part, *old, was, ctx);
        return;
    }
    const size_t self = part.visits.size();
    part.visits.push_back({&node, node.StructureVersion(), 0, static_cast<uint32_t>(part.nodes.size()), static_cast<uint32_t>(part.targets.size()),
                           static_cast<uint32_t>(part.keys.size()), static_cast<uint32_t>(part.keyData.size()),
                           static_cast<uint32_t>(part.sortings.size()), ctx});
    if (!node.activeSelf() && !node.IsDestroyed() && was != kNone && !old->visits[was].bare) {
        // Hidden now: what it held waits on the shelf for it to be shown again.
        Shelve(node, *old, was);
    }
    if (node.activeSelf() && !node.IsDestroyed()) {
        ++nodesRead_;
        const UINodeParts parts = UINodeParts::Read(node);
        const auto& [canvas, group, rect, raycaster, mask, graphics, graphicCount] = parts;
        if (canvas) {
            const Key above = ctx.inCanvas ? part.keys[ctx.canvas] : Key{};
            Key key{static_cast<uint32_t>(part.keyData.size()), 0};
            for (uint32_t j = 0; j < above.size; ++j) {
                const int order = part.keyData[above.begin + j];
                part.keyData.push_back(order);
            }
            if (!ctx.inCanvas || canvas->overrideSorting) part.keyData.push_back(canvas->sortingOrder);
            key.size = static_cast<uint32_t>(part.keyData.size()) - key.begin;
            part.sortings.push_back({canvas, canvas->sortingOrder, canvas->overrideSorting});
            ctx.canvas = static_cast<uint32_t>(part.keys.size());
            part.keys.push_back(key);
        }
        // Outside any canvas nothing is hit; the walk looks for canvases further down.
        if (canvas || ctx.inCanvas) {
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
                for (size_t i = 0; i < graphicCount; ++i) {
                    if (graphics[i]->raycastTarget()) part.targets.push_back({graphics[i], static_cast<uint32_t>(index), ctx.canvas});
                }
            }
        }
        // Shown again after it was hidden (the old part has it bare, or not at all): its children as
        // they were when it was hidden.
        // Off the shelf while its children are taken (they may shelve others); its children are in
        // the part then.
        std::unique_ptr<Shelved> shelved;
        if ((was == kNone || old->visits[was].bare) && !shelf_.empty()) shelved = Unshelve(node);
        if (shelved) {
            old = &shelved->part;
            was = 0;
        }
        // The children as the old part met them, in the same order but for a few added or removed.
        uint32_t cursor = was != kNone ? was + 1 : kNone;
        const uint32_t oldEnd = was != kNone ? old->visits[was].end : 0;
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            const GameObject& child = *node.Child(i);
            uint32_t found = kNone;
            uint32_t k = cursor;
            for (int step = 0; cursor != kNone && k < oldEnd && step < kLookahead; ++step, k = old->visits[k].end) {
                if (old->visits[k].object == &child) {
                    found = k;
                    break;
                }
            }
            TakeNode(part, child, ctx, old, found);
            if (found != kNone) cursor = old->visits[found].end;
        }

    }
    if (self > 0 && part.targets.size() == part.visits[self].targets) {
        // Nothing below can be hit: keep the subtree as its one visit, so that changes inside it
        // (coins flying, texts, effects) patch the part instead of taking it again.
        Visit bare = part.visits[self];
        part.nodes.resize(bare.nodes);
        part.keys.resize(bare.keys);
        part.keyData.resize(bare.keyData);
        part.sortings.resize(bare.sortings);
        part.visits.resize(self);
        bare.end = static_cast<uint32_t>(self + 1);
        bare.bare = true;
        part.visits.push_back(bare);
        return;
    }
    part.visits[self].end = static_cast<uint32_t>(part.visits.size());
}

bool UIRaycastCache::Blocked(const Part& part, uint32_t node) {
    for (int32_t g = part.nodes[node].grouped; g >= 0;) {
        const Node& n = part.nodes[static_cast<size_t>(g)];
        if (recording_) recording_->groups.push_back({n.group, n.group->blocksRaycasts});
        if (!n.group->blocksRaycasts) return true;
        g = n.parent >= 0 ? part.nodes[static_cast<size_t>(n.parent)].grouped : -1;
    }
    return false;
}

UIRaycastCache::FrameInputs UIRaycastCache::InputsOf(const Node& node) {
    FrameInputs in;
    if (const RectTransform* r = node.rect) {
        in.values = {r->anchorMin.x, r->anchorMin.y, r->anchorMax.x, r->anchorMax.y, r->pivot.x, r->pivot.y, r->sizeDelta.x, r->sizeDelta.y};
    }
    const Transform& t = node.object->transform();
    in.values[8] = t.localPosition.x;
    in.values[9] = t.localPosition.y;
    in.values[10] = t.localScale.x;
    in.values[11] = t.localScale.y;
    return in;
}

const UIFrame& UIRaycastCache::FrameOf(Part& part, uint32_t node) {
    // Laid out from the nearest node laid out in this call (or the outermost canvas) down; the
    // recursion is as deep as the hierarchy.
    if (part.frameStamps[node] == stamp_) return part.frames[node];
    const Node& n = part.nodes[node];
    UIFrame frame = UIFrame::Screen();
    if (n.parent >= 0) {
        frame = UIFrame::ChildOf(FrameOf(part, static_cast<uint32_t>(n.parent)), *n.object, n.rect);
        if (recording_) recording_->laid.push_back({n.rect, &n.object->transform(), InputsOf(n)});
    }
    part.frames[node] = frame;
    part.frameStamps[node] = stamp_;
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

bool UIRaycastCache::StillHolds(const Answer& answer) const {
    for (const GroupSeen& g : answer.groups) {
        if (g.group->blocksRaycasts != g.blocks) return false;
    }
    for (const Laid& l : answer.laid) {
        // Field by field, stopping at the first that moved.
        const std::array<float, 12>& v = l.inputs.values;
        const Transform& t = *l.transform;
        if (t.localPosition.x != v[8] || t.localPosition.y != v[9] || t.localScale.x != v[10] || t.localScale.y != v[11]) return false;
        if (const RectTransform* r = l.rect) {
            if (r->anchorMin.x != v[0] || r->anchorMin.y != v[1] || r->anchorMax.x != v[2] || r->anchorMax.y != v[3]) return false;
            if (r->pivot.x != v[4] || r->pivot.y != v[5] || r->sizeDelta.x != v[6] || r->sizeDelta.y != v[7]) return false;
        }
    }
    return true;
}

RaycastHit UIRaycastCache::Walk(Vector2 point) {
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
        if (Blocked(part, t.node)) continue;
        if (const int32_t mask = part.nodes[t.node].mask; mask >= 0 && !ClipOf(part, static_cast<uint32_t>(mask)).Contains(point)) continue;
        // A finer shape depends on more than the frames: its answer is not kept.
        if (recording_ && !t.graphic->RaycastsItsRect()) recording_ = nullptr;
        if (!t.graphic->Raycast(point, FrameOf(part, t.node))) continue;
        auto* graphic = const_cast<Graphic*>(t.graphic);
        return {graphic, &graphic->gameObject()};
    }
    return {};
}

RaycastHit UIRaycastCache::Top(Vector2 point) {
    Refresh();
    // The same point asked again in the same shape (a release where its press was, the same
    // button pressed again): the earlier answer stands while everything it read is as it was.
    Answer* slot = &answers_[0];
    for (Answer& a : answers_) {
        if (a.epoch == epoch_ && a.point == point) {
            if (StillHolds(a)) {
                a.used = ++uses_;
                ++reuses_;
                return a.hit;
            }
            slot = &a;
            break;
        }
        if (a.used < slot->used) slot = &a;
    }
    slot->epoch = 0;
    slot->laid.clear();
    slot->groups.clear();
    recording_ = slot;
    const RaycastHit hit = Walk(point);
    if (recording_) {
        slot->point = point;
        slot->epoch = epoch_;
        slot->hit = hit;
        slot->used = ++uses_;
    }
    recording_ = nullptr;
    return hit;
}

} // namespace nomlet
