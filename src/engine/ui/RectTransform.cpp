/*
 * Computes where UI nodes lie by composing frames from the topmost canvas down, and edits a node's
 * layout through its anchors, size and local position. A frame holds the node's pivot in UI space,
 * its accumulated scale, and its rectangle relative to that pivot. Frames are recomputed on each
 * call, so the setters see the current layout of the ancestors.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIScreen.h"

namespace nomlet {

Rect UIFrame::World() const {
    // A negative scale swaps the corners, so the minimum and maximum are taken again per axis.
    const Vector2 a = ToWorld(local.min()), b = ToWorld(local.max());
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

UIFrame UIFrame::Screen() {
    UIFrame frame;
    frame.local = UIScreen::ReferenceRect();
    return frame;
}

UIFrame UIFrame::Of(const GameObject& node) {
    // The chain from the node up to its scene root; layout starts at the topmost canvas (a root
    // canvas covers the screen) or, outside any canvas, at the root object.
    const GameObject* chain[Prefab::kMaxDepth * 2];
    size_t count = 0;
    size_t start = 0;
    bool canvasFound = false;
    for (const GameObject* n = &node; n && count < std::size(chain); n = n->parent()) {
        // A subtree without canvases cannot have one at its top.
        if (n->CanvasCount() > 0 && n->GetComponent<Canvas>()) {
            // Overwritten by each canvas met on the way up, so the topmost one wins over nested
            // ones.
            start = count;
            canvasFound = true;
        }
        chain[count++] = n;
    }
    // The node itself is in the chain, so count is at least 1 here.
    if (!canvasFound) start = count - 1;
    UIFrame frame = Screen();
    // Starts below chain[start], which takes the screen frame itself: its own anchors, position
    // and scale are not applied. When start is 0 the loop does not run and the node gets the
    // screen frame.
    for (size_t i = start; i-- > 0;) frame = ChildOf(frame, *chain[i]);
    return frame;
}

UIFrame UIFrame::ChildOf(const UIFrame& parent, const GameObject& node) {
    return ChildOf(parent, node, node.GetComponent<RectTransform>());
}

UIFrame UIFrame::ChildOf(const UIFrame& parent, const GameObject& node, const RectTransform* rt) {
    // A node without a RectTransform fills its parent, still moved and scaled by its transform.
    Vector2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
    if (rt) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
    }
    const Rect& p = parent.local;
    const Vector2 refMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vector2 refMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    const Vector2 span = refMax - refMin;
    // With a parent 1080 wide, anchors 0 to 1 and sizeDelta.x -40, the width is 1080 - 40 = 1040;
    // a pivot of 0.5 then puts local.x at -520.
    const Vector2 size = span + sizeDelta;
    const Vector3& position = node.transform().localPosition;
    // The position is an offset from the point at the pivot's fraction of the anchor span, not
    // from the parent's pivot.
    const Vector2 pivotInParent{refMin.x + span.x * pivot.x + position.x, refMin.y + span.y * pivot.y + position.y};
    const Vector3& scale = node.transform().localScale;

    UIFrame frame;
    frame.origin = parent.ToWorld(pivotInParent);
    frame.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
    frame.local = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    return frame;
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& p = gameObject().transform().localPosition;
    return {p.x, p.y};
}

// Leaves z as it was.
void RectTransform::SetAnchoredPosition(Vector2 position) {
    Vector3& p = gameObject().transform().localPosition;
    p.x = position.x;
    p.y = position.y;
}

void RectTransform::SetWorldPosition(Vector2 world) {
    const GameObject* parentNode = gameObject().parent();
    // Without a parent the value is stored unconverted as the local position.
    if (!parentNode) return SetAnchoredPosition(world);
    const UIFrame current = UIFrame::Of(gameObject());
    const UIFrame parent = UIFrame::Of(*parentNode);
    // Move by the difference, expressed in the parent's local units.
    const Vector2 delta = parent.ToLocal(world) - parent.ToLocal(current.origin);
    // Adding a difference keeps the anchor offset out of the sum, since it is the same before and
    // after the move.
    SetAnchoredPosition(anchoredPosition() + delta);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

// Solves size = anchor span + sizeDelta for sizeDelta, in the parent's unscaled units. With a
// parent 1000 wide and anchors 0.25 to 0.75, asking for 600 gives 600 - 500 = 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const GameObject* parentNode = gameObject().parent();
    const Rect parent = parentNode ? UIFrame::Of(*parentNode).local : UIScreen::ReferenceRect();
    if (axis == Axis::Horizontal) {
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
    }
}

// Unlike Stretch, this keeps the position; false changes nothing, as there are no earlier anchors
// to restore.
void RectTransform::SetStretched(bool stretched) {
    if (!stretched) return;
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
}

} // namespace nomlet
