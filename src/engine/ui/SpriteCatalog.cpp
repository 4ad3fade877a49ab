/*
 * Holds one lookup function for the whole program and asks it for native sizes; an empty name or
 * an unset lookup gives nullopt.
 */
#include "engine/ui/SpriteCatalog.h"

namespace nomlet {

namespace {
SpriteCatalog::SizeLookup& Lookup() {
    static SpriteCatalog::SizeLookup lookup;
    return lookup;
}
} // namespace

void SpriteCatalog::SetSizeLookup(SizeLookup lookup) { Lookup() = std::move(lookup); }

std::optional<Vector2> SpriteCatalog::NativeSize(std::string_view sprite) {
    if (sprite.empty() || !Lookup()) return std::nullopt;
    return Lookup()(sprite);
}

} // namespace nomlet
