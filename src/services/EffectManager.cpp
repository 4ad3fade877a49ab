/*
 * Hands out pooled effect objects by name. A request goes through PoolOf to the pool's Get; the
 * pool's create callback leads through CreateObject to Instantiate, which parses the prefab once
 * and names the new object after the effect. RecycleEffect relies on that name to find the pool
 * again, so an effect object must keep its name while it is in use.
 */
#include "services/EffectManager.h"

#include "engine/Log.h"
#include "services/AssetManager.h"

namespace nomlet {

GameObject* EffectManager::Instantiate(const std::string& name, std::string_view path) {
    const std::string full = std::string(path) + name;
    // The cache key is the whole path: prefix "effect" and name "CoinBurst" give
    // "effectCoinBurst".
    auto cached = resources_.find(full);
    if (cached == resources_.end()) {
        PrefabPtr parsed;
        if (AssetPtr asset = AssetManager::LoadAsset(full, AssetKind::Prefab)) {
            Result<Prefab> prefab = asset->ParsePrefab(full);
            if (prefab) parsed = std::make_shared<const Prefab>(std::move(prefab).value());
            else Log::Error("EffectManager: {0}", prefab.message());
        }
        // A failed load or parse is stored as a null pointer, so the next request for this path
        // stops at the check below without loading or logging again.
        cached = resources_.emplace(full, parsed).first;
    }
    if (!cached->second) return nullptr;
    // The new object is made under the manager's own object.
    Result<GameObject*> made = cached->second->Instantiate(&gameObject());
    if (!made) {
        Log::Error("EffectManager: {0}", made.message());
        return nullptr;
    }
    (*made)->SetName(name);
    return *made;
}

// Finds the pool for the name or builds it on first use. Pools are held by unique_ptr, so a
// returned reference stays valid while other names are added.
EffectManager::Pool& EffectManager::PoolOf(std::string_view key) {
    auto it = pool.find(key);
    if (it != pool.end()) return *it->second;
    // The callbacks outlive this call, so they capture an owned copy of the name and not the view.
    const std::string name(key);
    GameObject* home = &gameObject();
    Pool::Callbacks callbacks;
    callbacks.create = [name] { return CreateObject<AutoRecycleEffect>(name, kResourcePrefix); };
    callbacks.onGet = [](AutoRecycleEffect* e) { e->gameObject().SetActive(true); };
    // An effect may have been moved under another parent while in use; giving it back puts it
    // under the manager again, after its own OnRecycle has run.
    callbacks.onRelease = [home](AutoRecycleEffect* e) {
        e->OnRecycle();
        e->gameObject().SetParent(home);
    };
    callbacks.onDestroy = [](AutoRecycleEffect* e) { GameObject::Destroy(&e->gameObject()); };
    return *pool.emplace(name, std::make_unique<Pool>(std::move(callbacks))).first->second;
}

AutoRecycleEffect* EffectManager::RequestEffect(std::string_view name, Vector3 pos, float lifeTime) {
    AutoRecycleEffect* effect = Instance().PoolOf(name).Get();
    // No object could be made, for example because the resource is missing; the caller has to
    // expect nullptr.
    if (!effect) return nullptr;
    effect->SetLifeTime(lifeTime);
    effect->gameObject().transform().localPosition = pos;
    return effect;
}

void EffectManager::RecycleEffect(AutoRecycleEffect* o) {
    if (!o) return;
    EffectManager& manager = Instance();
    // Uses find and not PoolOf, so a foreign object does not create a pool for its name.
    auto it = manager.pool.find(o->gameObject().name());
    if (it == manager.pool.end()) {
        Log::Warning("EffectManager: {0} did not come from a pool; destroyed", o->gameObject().name());
        GameObject::Destroy(&o->gameObject());
        return;
    }
    it->second->Release(o);
}

size_t EffectManager::KeptCount(const std::string& name) const {
    // Asking about a name that was never requested gives 0 and creates no pool.
    auto it = pool.find(name);
    return it == pool.end() ? 0 : it->second->CountInactive();
}

size_t EffectManager::MadeCount(const std::string& name) const {
    auto it = pool.find(name);
    return it == pool.end() ? 0 : it->second->CountMade();
}

void EffectManager::_OnDestroy() {
    // Each pool is emptied while the map still owns it; only then are the pools themselves
    // dropped.
    for (auto& [name, p] : pool) p->Clear();
    pool.clear();
}

} // namespace nomlet
