#pragma once
// Registers, ticks and recycles the game's pooled logic objects. Each frame it calls OnUpdate of
// every active registered object in uid order. Requests, recycles and destroys asked for during
// that pass are deferred until it ends, so an object may do any of them to itself or others from
// OnUpdate. Objects of one concrete type share a pool that hands out the most recently released
// object first and keeps at most kPoolMax.
//
// Ownership: the manager owns every object, whether registered, waiting or pooled. A destroyed
// object is freed after the current pass, or at the end of the next one when destroyed outside a
// pass, so that the code that destroyed it (often the object itself) has returned first.
// A scene singleton; main thread only.

#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/BaseMonoManager.h"
#include "framework/CoreObject.h"

namespace nomlet {

class CoreObjectManager : public BaseMonoManager<CoreObjectManager> {
public:
    static constexpr size_t kPoolInitialCapacity = 10;
    static constexpr size_t kPoolMax = 10000;

    CoreObjectManager() = default;
    ~CoreObjectManager() override;

    // A T from T's pool (a new one with the next uid when the pool is empty), active and registered.
    template <typename T>
    T* Request() {
        static_assert(std::is_base_of_v<CoreObject, T>, "pooled objects derive from CoreObject");
        static_assert(std::is_default_constructible_v<T>, "pooled objects need a default constructor");
        CoreObject* object = TakeFromPool(typeid(T), [] { return std::unique_ptr<CoreObject>(new T()); });
        Add(object);
        return static_cast<T*>(object);
    }

    // Takes ownership of an object made elsewhere and registers it; it gets the next uid if it has
    // none. It can be recycled only when its type already has a pool (some Request made one).
    CoreObject* AddObject(std::unique_ptr<CoreObject> object);
    // Unregisters the object and returns it to its type's pool.
    void Recycle(CoreObject* object);
    // Unregisters the object and frees it without pooling.
    using BaseMonoManager::Destroy;
    void Destroy(CoreObject* object);

    // uid -> registered object.
    const std::map<int, CoreObject*>& GetAllObject() const { return _objectMap; }
    // Frees every registered, waiting and pooled object, drops the pools and starts uids again at 1.
    // Objects waiting to be destroyed stay queued.
    void Clear();

    bool Updating() const { return updating; }
    size_t PooledCount(const std::type_info& type) const;
    bool HasPool(const std::type_info& type) const { return objectPool.count(std::type_index(type)) != 0; }

protected:
    // The per-frame pass.
    void Update() override;

private:
    using Factory = std::unique_ptr<CoreObject> (*)();
    struct Pool {
        std::vector<CoreObject*> items; // most recently released last
    };

    CoreObject* TakeFromPool(const std::type_info& type, Factory create);
    void Add(CoreObject* object);
    void Register(CoreObject* object);
    void RecycleNow(CoreObject* object);
    void DestroyNow(CoreObject* object);
    void Unregister(CoreObject* object);
    void RemoveFromPool(CoreObject* object);
    // Moves the object from the owned set to the graveyard; returns false if it is not ours.
    bool Retire(CoreObject* object);
    bool Owns(const CoreObject* object) const { return owned_.count(object) != 0; }

    bool updating = false;
    uint64_t clears_ = 0; // Clear() calls, so that a pass notices one made from OnUpdate
    int _objectIdOrder = 0;
    std::map<int, CoreObject*> _objectMap;
    std::vector<std::pair<int, CoreObject*>> ticks_; // _objectMap's entries for the pass
    bool ticksStale_ = true;                         // _objectMap changed since ticks_ was made
    std::vector<CoreObject*> _toRecycle;
    std::vector<CoreObject*> _toDestroy;
    std::vector<CoreObject*> _toAdd;
    std::unordered_map<std::type_index, Pool> objectPool;

    std::unordered_map<const CoreObject*, std::unique_ptr<CoreObject>> owned_; // everything not yet freed
    std::vector<std::unique_ptr<CoreObject>> graveyard_;                       // freed at the end of a pass
    bool tearingDown_ = false;
};

} // namespace nomlet
