#pragma once
// The layout rectangle of a UI node: anchors in the parent's rectangle, a pivot, a position of the
// pivot relative to the anchors, and a size added to the anchors' span (Unity's model). The
// anchored position is the node's transform().localPosition (x, y), so moving a UI node through
// its transform moves its rectangle. A node without a RectTransform lays out as one stretched over
// its parent. A root canvas covers the whole reference screen whatever its RectTransform says.
//
// Rectangles are computed on demand from the hierarchy (nothing is cached, so nothing goes stale);
// node scales apply around each node's pivot; rotation does not affect layout.

#include "engine/Component.h"
#include "engine/PropertyList.h"
#include "engine/Vector.h"
#include "engine/ui/Rect.h"

namespace nomlet {

// Where a node's local space sits in UI space: world = origin + scale * local. The local space has
// the node's pivot at (0, 0).
struct UIFrame {
    Vector2 origin;
    Vector2 scale{1, 1};
    Rect local; // the node's rectangle in its local space

    Vector2 ToWorld(Vector2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
    Vector2 ToLocal(Vector2 w) const {
        return {scale.x != 0 ? (w.x - origin.x) / scale.x : 0, scale.y != 0 ? (w.y - origin.y) / scale.y : 0};
    }
    Rect World() const;

    // The frame of a node, from the hierarchy above it.
    static UIFrame Of(const GameObject& node);
    // The frame of `node` inside its parent's frame (a walk down the tree composes these).
    static UIFrame ChildOf(const UIFrame& parent, const GameObject& node);
    // The same with the node's RectTransform (or nullptr) already found.
    static UIFrame ChildOf(const UIFrame& parent, const GameObject& node, const class RectTransform* rect);
    // The reference screen: the frame of a root canvas.
    static UIFrame Screen();
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // The rectangle in local space (pivot at the origin), as Unity's `rect`.
    Rect rect() const { return UIFrame::Of(gameObject()).local; }
    // The rectangle in UI space.
    Rect WorldRect() const { return UIFrame::Of(gameObject()).World(); }
    // The pivot's position in UI space.
    Vector2 WorldPosition() const { return UIFrame::Of(gameObject()).origin; }
    void SetWorldPosition(Vector2 world);

    // Anchors at (0, 0) and (1, 1) with no size change: fills the parent.
    void Stretch();
    enum class Axis { Horizontal, Vertical };
    // Sets sizeDelta so that the rectangle has `size` along `axis` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        // Shorthands for the two most common shapes, never written: "stretch" comes first so that
        // anchors or a size delta given beside it win, "size" last as it is the size delta.
        visit.Shorthand("stretch", self, &RectTransform::SetStretched);
        visit("anchorMin", self.anchorMin);
        visit("anchorMax", self.anchorMax);
        visit("pivot", self.pivot);
        visit("sizeDelta", self.sizeDelta);
        visit.Accessor("anchoredPosition", self, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
        visit.Shorthand("size", self, &RectTransform::SetSize);
    }

private:
    // Anchors at (0, 0) and (1, 1), size delta 0; the position stays.
    void SetStretched(bool stretched);
    // With equal anchors the size delta is the size.
    void SetSize(Vector2 size) { sizeDelta = size; }
};

} // namespace nomlet
