/*
 * Converts a touch point to the image's local space and asks the polygon collider whether it lies
 * inside.
 */
#include "framework/UIImagePolygon.h"

#include "engine/GameObject.h"

namespace nomlet {

void UIImagePolygon::Awake() { mCollider = Handle<PolygonCollider2D>(gameObject().GetComponent<PolygonCollider2D>()); }

bool UIImagePolygon::Raycast(Vector2 point, const UIFrame& frame) const {
    const PolygonCollider2D* collider = mCollider.Get();
    // Covers an empty handle, as before Awake has run.
    if (!collider) collider = gameObject().GetComponent<PolygonCollider2D>();
    return collider && collider->ContainsLocal(frame.ToLocal(point));
}

} // namespace nomlet
