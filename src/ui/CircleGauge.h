#pragma once
// The gauge of a stage display on the main screen: forwards the stage's fill to the circular
// progress widget on the same node.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "gameplay/IProgressGauge.h"

namespace nomlet {

class UICircleProgress;

class CircleGauge : public Component, public IProgressGauge {
public:
    void SetFillAmount(float fill) override;

private:
    Handle<UICircleProgress> circle_; // found once, looked up again only once it is gone
};

} // namespace nomlet
