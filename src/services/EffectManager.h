#pragma once
// Short-lived visual effects by name ("CoinBurst"): each name has a pool of effect objects made
// from the built-in resource "effect" + name (a prefab under the resources folder). A request
// takes an object from its pool, gives it a life time and places it at a world position; the
// effect comes back by itself when its life time runs out (AutoRecycleEffect) or when
// RecycleEffect is called. Kept effects wait inactive under the manager's own object.
//
// A name without a resource gives no effect (the resource loader logs it) and is not tried again;
// an object that did not come from a pool is destroyed when given back, with a warning. Main
// thread only; the pools live as long as the manager.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Prefab.h"
#include "engine/Vector.h"
#include "framework/BaseMonoManager.h"
#include "framework/ObjectPool.h"
#include "services/AutoRecycleEffect.h"

namespace nomlet {

class EffectManager : public BaseMonoManager<EffectManager> {
public:
    static constexpr std::string_view kResourcePrefix = "effect";

    // An effect of `name` at world position `pos` for `lifeTime` seconds; nullptr without a resource.
    static AutoRecycleEffect* RequestEffect(std::string_view name, Vector3 pos, float lifeTime);
    // Gives an effect back to the pool named after its object.
    static void RecycleEffect(AutoRecycleEffect* o);
    // Instantiates the resource `path` + `name` under the manager, names it `name` and adds a T.
    template <typename T>
    static T* CreateObject(const std::string& name, std::string_view path) {
        GameObject* object = Instance().Instantiate(name, path);
        return object ? object->AddComponent<T>() : nullptr;
    }

    // How many objects the pool of `name` keeps now and has made in all (tests, diagnostics).
    size_t KeptCount(const std::string& name) const;
    size_t MadeCount(const std::string& name) const;

protected:
    void _OnDestroy() override;

private:
    using Pool = ObjectPool<AutoRecycleEffect>;
    Pool& PoolOf(std::string_view name);
    GameObject* Instantiate(const std::string& name, std::string_view path);

    std::map<std::string, std::unique_ptr<Pool>, std::less<>> pool;
    std::map<std::string, PrefabPtr, std::less<>> resources_; // parsed once; empty for a missing one
};

} // namespace nomlet
