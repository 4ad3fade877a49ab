#pragma once
// What the UI knows about pictures it shows by name: their native pixel size (for "set native
// size" and aspect ratios). The asset layer installs a lookup at start-up; without one, or for an
// unknown name, nothing is known and callers keep their current size. Main thread only.

#include <functional>
#include <optional>
#include <string_view>

#include "engine/Vector.h"

namespace nomlet {

class SpriteCatalog {
public:
    using SizeLookup = std::function<std::optional<Vector2>(std::string_view sprite)>;

    static void SetSizeLookup(SizeLookup lookup);
    static std::optional<Vector2> NativeSize(std::string_view sprite);
};

} // namespace nomlet
