/*
 * Forwards plain loads to AssetManager and keeps sprite results in one process-wide map until
 * Reset empties it.
 */
#include "services/ResourceManager.h"

#include "services/AssetManager.h"

namespace nomlet {

namespace {
std::map<std::string, AssetPtr, std::less<>>& SpritePool() {
    static std::map<std::string, AssetPtr, std::less<>> spritePool;
    return spritePool;
}
} // namespace

AssetPtr ResourceManager::Load(std::string_view path, std::optional<AssetKind> kind) {
    return AssetManager::LoadAsset(path, kind);
}

AssetPtr ResourceManager::LoadSprite(std::string_view path, std::string_view name) {
    // Path "icons/items" and name "sword" give the key "icons/items/sword", which is both the
    // cache key and the asset path.
    std::string key = std::string(path) + "/" + std::string(name);
    auto& pool = SpritePool();
    if (auto it = pool.find(key); it != pool.end()) return it->second;
    AssetPtr sprite = AssetManager::LoadAsset(key, AssetKind::Image);
    // The key is moved only here, after the load has read it.
    pool.emplace(std::move(key), sprite);
    return sprite;
}

size_t ResourceManager::CachedSpriteCount() { return SpritePool().size(); }

void ResourceManager::Reset() { SpritePool().clear(); }

} // namespace nomlet
