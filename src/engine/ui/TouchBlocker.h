#pragma once
// A graphic that draws nothing and catches every touch that reaches its rectangle: the window
// manager's blocker, and anything else that must swallow taps without showing.

#include "engine/ui/Graphic.h"

namespace nomlet {

class TouchBlocker : public Graphic {
public:
    bool Draws() const override { return false; }
};

} // namespace nomlet
