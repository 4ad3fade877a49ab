#pragma once
// The base of things drawn outside the UI's widgets (sprites of the game scene, skeletal
// animations, particles): a sorting order among them. A window sets the sorting order of every
// such renderer in its layout to its canvas order when it opens. It belongs to the engine core,
// which draws skeletal animations through it; the UI toolkit's SpriteRenderer is another.

#include "engine/Component.h"

namespace nomlet {

class SortingRenderer : public Component {
public:
    int sortingOrder = 0;
};

} // namespace nomlet
