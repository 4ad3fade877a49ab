/*
 * Moves a content rectangle inside a view rectangle, by drag, by code or by a decaying velocity.
 * Edges are compared in UI space, while positions and velocity are in the units of the content's
 * parent, so moves are converted between the two on the way. Drags and the glide pass through
 * CalculateOffset before MoveTo, which writes the position and raises onValueChanged. OnDrag has
 * no effect until OnBeginDrag has run; Update measures the velocity during the drag and spends it
 * after release.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace nomlet {

Rect ScrollView::ViewBounds() const {
    const GameObject& node = viewport ? viewport->gameObject() : gameObject();
    return UIFrame::Of(node).World();
}

Rect ScrollView::ContentBounds() const {
    if (!content) return {};
    Rect bounds = content->WorldRect();
    // Content smaller than the view counts as the view's size around its pivot, so that it stays
    // put instead of sliding to one edge.
    const Rect view = ViewBounds();
    const Vector2 pivot = content->pivot;
    // The pivot keeps its place in the widened rectangle: with a view 400 wide, content 100 wide
    // and pivot.x 0.5, x moves left by 150 and the width becomes 400.
    if (bounds.width < view.width) {
        bounds.x -= (view.width - bounds.width) * pivot.x;
        bounds.width = view.width;
    }
    if (bounds.height < view.height) {
        bounds.y -= (view.height - bounds.height) * pivot.y;
        bounds.height = view.height;
    }
    return bounds;
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Rect view = ViewBounds();
    Rect bounds = ContentBounds();
    bounds.x += delta.x;
    bounds.y += delta.y;
    if (horizontal) {
        const float minOffset = view.xMin() - bounds.xMin();
        const float maxOffset = view.xMax() - bounds.xMax();
        // A negative minOffset is a gap at the left edge, a positive maxOffset one at the right.
        // With the view at 0 to 100 and content at 0 to 300 moved by +20, the left edge lands at
        // 20 and the offset is -20. Gaps up to 0.001 are ignored.
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = view.yMin() - bounds.yMin();
        const float maxOffset = view.yMax() - bounds.yMax();
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

Vector2 ScrollView::UIToContentParent(Vector2 uiDelta) const {
    const GameObject* parent = content ? content->gameObject().parent() : nullptr;
    if (!parent) return uiDelta;
    const UIFrame frame = UIFrame::Of(*parent);
    // A parent scaled to zero on an axis gives no movement there instead of a division by zero.
    return {frame.scale.x != 0 ? uiDelta.x / frame.scale.x : 0, frame.scale.y != 0 ? uiDelta.y / frame.scale.y : 0};
}

Vector2 ScrollView::ContentParentToUI(Vector2 delta) const {
    const GameObject* parent = content ? content->gameObject().parent() : nullptr;
    if (!parent) return delta;
    const UIFrame frame = UIFrame::Of(*parent);
    return {delta.x * frame.scale.x, delta.y * frame.scale.y};
}

void ScrollView::MoveTo(Vector2 anchoredPosition) {
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    // A disabled axis keeps its current value whatever the caller asked for, and an unchanged
    // position raises no event.
    if (!horizontal) anchoredPosition.x = current.x;
    if (!vertical) anchoredPosition.y = current.y;
    if (anchoredPosition == current) return;
    content->SetAnchoredPosition(anchoredPosition);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollView::SetContentPosition(Vector2 anchoredPosition) {
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    // The bounds are those of the content where it stands now, so the check needs the move, not
    // the target.
    const Vector2 moveUI = ContentParentToUI(anchoredPosition - current);
    const Vector2 offset = UIToContentParent(CalculateOffset(moveUI));
    MoveTo(anchoredPosition + offset);
}

Vector2 ScrollView::normalizedPosition() const {
    if (!content) return {0, 0};
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        const float range = contentSize - viewSize;
        // With a view 100 wide and content 300 wide starting 50 to its left, this is 50 / 200 =
        // 0.25. Content that does not exceed the view reports 0.
        return range > 0.001f ? (viewMin - contentMin) / range : 0.0f;
    };
    return {axis(view.xMin(), view.width, bounds.xMin(), bounds.width), axis(view.yMin(), view.height, bounds.yMin(), bounds.height)};
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    if (!content) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    Vector2 moveUI;
    // The inverse of normalizedPosition: the wanted left edge, less the present one, is the move.
    if (horizontal) moveUI.x = (view.xMin() - (bounds.width - view.width) * position.x) - bounds.xMin();
    if (vertical) moveUI.y = (view.yMin() - (bounds.height - view.height) * position.y) - bounds.yMin();
    MoveTo(content->anchoredPosition() + UIToContentParent(moveUI));
}

void ScrollView::OnBeginDrag(const PointerEventData& data) {
    if (!content || !IsActiveAndEnabled()) return;
    // Clears a running glide, which would otherwise blend into the velocity measured during this
    // drag.
    StopMovement();
    dragging_ = true;
    pointerStart_ = data.position;
    contentStart_ = content->anchoredPosition();
    previousPosition_ = contentStart_;
}

void ScrollView::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !content) return;
    // Measured from the start of the drag, not from the last event, so movement cut off at an edge
    // does not shift the content against the pointer.
    const Vector2 target = contentStart_ + UIToContentParent(data.position - pointerStart_);
    SetContentPosition(target);
}

void ScrollView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollView::OnDisable() {
    dragging_ = false;
    StopMovement();
}

void ScrollView::Update() {
    if (!content) return;
    const float dt = Engine::Current().Frame().UnscaledDeltaTime();
    // Also protects the division by dt below.
    if (dt <= 0) return;
    const Vector2 position = content->anchoredPosition();
    if (dragging_) {
        // Velocity follows the drag, smoothed over frames.
        const Vector2 frameVelocity = (position - previousPosition_) * (1.0f / dt);
        // A frame of 0.02 s takes over a fifth of the difference; from 0.1 s on the frame's
        // velocity replaces the old one.
        velocity = velocity + (frameVelocity - velocity) * std::min(1.0f, dt * 10);
        previousPosition_ = position;
        return;
    }
    if (!inertia || (velocity.x == 0 && velocity.y == 0)) return;
    // The power makes the slowdown independent of frame rate: two frames of 0.01 s keep the same
    // share as one of 0.02 s.
    const float keep = std::pow(decelerationRate, dt);
    velocity = velocity * keep;
    // Exponential decay alone never reaches zero, so speeds below 1 unit per second are cut off.
    if (std::fabs(velocity.x) < 1) velocity.x = 0;
    if (std::fabs(velocity.y) < 1) velocity.y = 0;
    const Vector2 target = position + velocity * dt;
    const Vector2 moveUI = ContentParentToUI(target - position);
    const Vector2 offset = UIToContentParent(CalculateOffset(moveUI));
    // A correction means an edge was reached, so the glide ends on that axis and may go on along
    // the other.
    if (offset.x != 0) velocity.x = 0;
    if (offset.y != 0) velocity.y = 0;
    MoveTo(target + offset);
}

} // namespace nomlet
