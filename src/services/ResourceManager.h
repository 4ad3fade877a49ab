#pragma once
// A second synchronous loader of built-in resources, with a cache of sprites. A sprite atlas is
// a folder of pictures below the built-in resources; a sprite is one picture in it, looked up by
// "<atlas path>/<sprite name>". The cache keeps misses too, so a missing sprite is looked for
// (and logged) once. Static; main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "services/Asset.h"

namespace nomlet {

class ResourceManager {
public:
    ResourceManager() = delete;

    // As AssetManager::LoadAsset: nullptr and "找不到资源：<path>" when missing.
    static AssetPtr Load(std::string_view path, std::optional<AssetKind> kind = std::nullopt);
    // The picture `name` of the atlas at `path`, from the cache or read once.
    static AssetPtr LoadSprite(std::string_view path, std::string_view name);

    static size_t CachedSpriteCount();
    // Empties the sprite cache (tests; the game never clears it).
    static void Reset();
};

} // namespace nomlet
