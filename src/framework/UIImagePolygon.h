#pragma once
// An image whose touch area is the polygon collider on its object, not its rectangle: a touch hits
// it only inside the polygon. Without a collider nothing hits it.

#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/PolygonCollider2D.h"

namespace nomlet {

class UIImagePolygon : public Image {
public:
    Handle<PolygonCollider2D> mCollider;

    bool Raycast(Vector2 point, const UIFrame& frame) const override;
    bool RaycastsItsRect() const override { return false; }

protected:
    void Awake() override;
};

} // namespace nomlet
