/*
 * Loads a template in the background and swaps it in for the instance now in place. Set records
 * the path and spawns a Load, which compares its own path with the recorded one after the wait.
 * The old instance stays up until then.
 */
#include "services/PrefabAsyncLoader.h"

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "services/AssetManager.h"

namespace nomlet {

PrefabAsyncLoader::PrefabAsyncLoader(GameObject* trans) : transform_(trans) {}

std::unique_ptr<PrefabAsyncLoader> PrefabAsyncLoader::Create(GameObject* trans) {
    return std::make_unique<PrefabAsyncLoader>(trans);
}

void PrefabAsyncLoader::Set(std::string path) {
    assetPath_ = path;
    tasks_.Spawn(Load(std::move(path)));
}

void PrefabAsyncLoader::RemoveInstance() {
    if (GameObject* current = gameObject_.Get()) GameObject::Destroy(current);
    gameObject_ = nullptr;
}

Task<void> PrefabAsyncLoader::Load(std::string path) {
    Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Prefab);
    // Set does not cancel earlier loads. After requests A, B, A, the load of B stops here and both
    // loads of A go on.
    if (assetPath_ != path) co_return; // a newer request owns the place
    if (!asset) {
        Log::Error("PrefabAsyncLoader: {0}", asset.message());
        if (asset.error().code == AssetManager::kNoBundleForPath) co_return;
        RemoveInstance();
        co_return;
    }
    // Removal comes before the parent and template checks, so a failure further down leaves the
    // place empty.
    RemoveInstance();
    GameObject* parent = transform_.Get();
    if (!parent || parent->IsDestroyed()) co_return;
    Result<Prefab> prefab = asset.value()->ParsePrefab(path);
    if (!prefab) {
        Log::Error("PrefabAsyncLoader: {0}", prefab.message());
        co_return;
    }
    Result<GameObject*> instance = prefab->Instantiate(parent);
    if (!instance) {
        Log::Error("PrefabAsyncLoader: {0}", instance.message());
        co_return;
    }
    gameObject_ = instance.value();
}

} // namespace nomlet
