#pragma once
// The pixel size an SVG picture declares on its root element (width="128" height="100"), read
// from the text without rasterising it: what the decoder would make of it when asked for its own
// size. Only whole numbers, bare or in px, are taken; anything else (other units, percentages,
// sizes from the viewBox alone) gives nothing and is left to the decoder.

#include <optional>
#include <string_view>

#include "engine/Vector.h"

namespace nomlet {

std::optional<Vector2> DeclaredSvgSize(std::string_view svg);

} // namespace nomlet
