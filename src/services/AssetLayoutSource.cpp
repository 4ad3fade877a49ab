/*
 * Both loaders look in one cache first, then fetch the asset and pass it to Keep, which parses and
 * stores it. Failures are returned without being cached, so a later request tries again.
 */
#include "services/AssetLayoutSource.h"

#include "services/AssetManager.h"
#include "services/ResourceManager.h"

namespace nomlet {

Result<PrefabPtr> AssetLayoutSource::Keep(const std::string& key, const Asset& asset, const std::string& path) {
    Result<Prefab> prefab = asset.ParsePrefab(path);
    if (!prefab) return MakeError("cannot load layout '" + path + "': " + prefab.message());
    auto shared = std::make_shared<const Prefab>(std::move(prefab).value());
    cache_[key] = shared;
    return PrefabPtr(std::move(shared));
}

Task<Result<PrefabPtr>> AssetLayoutSource::LoadAsync(std::string path) {
    // The prefix keeps the two stores apart in the shared cache: "UIRoot" is "bundle:UIRoot" here
    // but "builtin:UIRoot" in LoadBuiltin.
    const std::string key = "bundle:" + path;
    if (auto it = cache_.find(key); it != cache_.end()) co_return it->second;
    Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Prefab);
    if (!asset) co_return MakeError("cannot load layout '" + path + "': " + asset.message());
    // Another request for the same layout may have finished while this one waited.
    if (auto it = cache_.find(key); it != cache_.end()) co_return it->second;
    // Nothing suspends between the second lookup and this store, so no other main-thread request
    // can slip in and have its template replaced.
    co_return Keep(key, *asset.value(), path);
}

Result<PrefabPtr> AssetLayoutSource::LoadBuiltin(std::string path) {
    const std::string key = "builtin:" + path;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // This load never suspends, so one cache lookup is enough.
    AssetPtr asset = ResourceManager::Load(path, AssetKind::Prefab);
    if (!asset) return MakeError("cannot load the built-in template '" + path + "'");
    return Keep(key, *asset, path);
}

} // namespace nomlet
