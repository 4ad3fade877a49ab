#pragma once
// Position, scale and rotation of a GameObject relative to its parent.

#include "engine/Vector.h"

namespace nomlet {

struct Transform {
    Vector3 localPosition;
    Vector3 localScale{1, 1, 1};
    float localRotation = 0; // degrees about the view axis
};

} // namespace nomlet
