/*
 * Passes the fill to the UICircleProgress on the same object, remembering it between calls;
 * without one the fill is dropped.
 */
#include "ui/CircleGauge.h"

#include "engine/GameObject.h"
#include "framework/UICircleProgress.h"

namespace nomlet {

void CircleGauge::SetFillAmount(float fill) {
    UICircleProgress* circle = circle_.Get();
    if (!circle) {
        circle = gameObject().GetComponent<UICircleProgress>();
        circle_ = Handle<UICircleProgress>(circle);
    }
    if (circle) circle->Set(fill);
}

} // namespace nomlet
