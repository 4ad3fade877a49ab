#pragma once
// Clips drawing and hit testing of everything below it to its own rectangle (a scroll view's
// viewport).

#include "engine/Component.h"

namespace nomlet {

class RectMask : public Component {};

} // namespace nomlet
