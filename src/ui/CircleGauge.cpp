#include "ui/CircleGauge.h"

#include "engine/GameObject.h"
#include "framework/UICircleProgress.h"

namespace nomlet {

void CircleGauge::SetFillAmount(float fill) {
    if (UICircleProgress* circle = gameObject().GetComponent<UICircleProgress>()) circle->Set(fill);
}

} // namespace nomlet
