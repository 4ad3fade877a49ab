#pragma once
// Lets the pointer reach the graphics of the canvas it sits on (and of canvases nested in it).
// Graphics of a canvas without one above them are never hit.

#include "engine/Component.h"

namespace nomlet {

class GraphicRaycaster : public Component {};

} // namespace nomlet
