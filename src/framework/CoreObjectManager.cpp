#include "framework/CoreObjectManager.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "engine/Log.h"

namespace nomlet {

CoreObjectManager::~CoreObjectManager() {
    // Objects freed here may reach back into the manager (a destructor recycling itself); from now
    // on every such call is ignored.
    tearingDown_ = true;
    _objectMap.clear();
    _toAdd.clear();
    _toRecycle.clear();
    _toDestroy.clear();
    objectPool.clear();
    auto owned = std::move(owned_);
    auto graveyard = std::move(graveyard_);
}

size_t CoreObjectManager::PooledCount(const std::type_info& type) const {
    auto it = objectPool.find(std::type_index(type));
    return it == objectPool.end() ? 0 : it->second.items.size();
}

CoreObject* CoreObjectManager::TakeFromPool(const std::type_info& type, Factory create) {
    auto [it, created] = objectPool.try_emplace(std::type_index(type));
    Pool& pool = it->second;
    if (created) pool.items.reserve(kPoolInitialCapacity);
    CoreObject* object;
    if (!pool.items.empty()) {
        object = pool.items.back();
        pool.items.pop_back();
        object->pooled_ = false;
    } else {
        std::unique_ptr<CoreObject> made = create();
        made->_uid = ++_objectIdOrder;
        object = made.get();
        owned_.emplace(object, std::move(made));
    }
    object->Active = true;
    return object;
}

CoreObject* CoreObjectManager::AddObject(std::unique_ptr<CoreObject> object) {
    assert(object && "AddObject: no object");
    if (!object || tearingDown_) return nullptr;
    CoreObject* raw = object.get();
    if (raw->_uid == 0) raw->_uid = ++_objectIdOrder;
    owned_.emplace(raw, std::move(object));
    Add(raw);
    return raw;
}

void CoreObjectManager::Add(CoreObject* object) {
    if (updating) {
        _toAdd.push_back(object);
        return;
    }
    Register(object);
}

void CoreObjectManager::Register(CoreObject* object) {
    auto [it, inserted] = _objectMap.try_emplace(object->_uid, object);
    ticksStale_ = ticksStale_ || inserted;
    if (!inserted) {
        Log::Error("CoreObjectManager: uid {0} is already registered", object->_uid);
        assert(false && "CoreObjectManager: a uid is registered twice");
        return;
    }
    object->OnStart();
}

void CoreObjectManager::Recycle(CoreObject* object) {
    if (tearingDown_) return;
    assert(object && Owns(object) && "Recycle: the object was not handed out by this manager");
    if (!object || !Owns(object)) return;
    object->Active = false;
    if (updating) {
        _toRecycle.push_back(object);
        return;
    }
    RecycleNow(object);
}

void CoreObjectManager::RecycleNow(CoreObject* object) {
    auto pool = objectPool.find(std::type_index(typeid(*object)));
    if (pool == objectPool.end()) {
        Log::Error("CoreObjectManager: {0} has no pool to recycle into", ShortTypeName(typeid(*object)));
        assert(false && "CoreObjectManager: recycling a type that never went through Request");
        return;
    }
    if (object->pooled_) {
        Log::Error("CoreObjectManager: uid {0} is released twice", object->_uid);
        assert(false && "CoreObjectManager: an object is released into its pool twice");
        return;
    }
    Unregister(object);
    object->OnRecycle();
    // OnRecycle may have destroyed the object or dropped the pools.
    if (!Owns(object)) return;
    pool = objectPool.find(std::type_index(typeid(*object)));
    if (pool == objectPool.end() || pool->second.items.size() >= kPoolMax) {
        Retire(object);
        return;
    }
    object->pooled_ = true;
    pool->second.items.push_back(object);
}

void CoreObjectManager::Destroy(CoreObject* object) {
    if (tearingDown_) return;
    assert(object && Owns(object) && "Destroy: the object was not handed out by this manager");
    if (!object || !Owns(object)) return;
    object->Active = false;
    if (updating) {
        _toDestroy.push_back(object);
        return;
    }
    DestroyNow(object);
}

void CoreObjectManager::DestroyNow(CoreObject* object) {
    Unregister(object);
    // An object recycled and destroyed in the same pass is in its pool by now; it must not stay
    // there once freed.
    if (object->pooled_) RemoveFromPool(object);
    Retire(object);
}

void CoreObjectManager::Unregister(CoreObject* object) {
    // Only the entry of this very object: after Clear() another object may carry the same uid.
    auto it = _objectMap.find(object->_uid);
    if (it != _objectMap.end() && it->second == object) {
        _objectMap.erase(it);
        ticksStale_ = true;
    }
}

void CoreObjectManager::RemoveFromPool(CoreObject* object) {
    auto pool = objectPool.find(std::type_index(typeid(*object)));
    if (pool != objectPool.end()) {
        auto& items = pool->second.items;
        items.erase(std::remove(items.begin(), items.end(), object), items.end());
    }
    object->pooled_ = false;
}

bool CoreObjectManager::Retire(CoreObject* object) {
    auto it = owned_.find(object);
    if (it == owned_.end()) return false;
    graveyard_.push_back(std::move(it->second));
    owned_.erase(it);
    return true;
}

void CoreObjectManager::Clear() {
    ++clears_;
    for (auto& [uid, object] : _objectMap) Retire(object);
    for (CoreObject* object : _toAdd) Retire(object);
    for (auto& [type, pool] : objectPool) {
        for (CoreObject* object : pool.items) Retire(object);
    }
    _objectIdOrder = 0;
    _objectMap.clear();
    ticksStale_ = true;
    _toRecycle.clear();
    _toAdd.clear();
    objectPool.clear();
    // Freed at the end of the next pass, or with the manager: a caller inside OnUpdate may be one
    // of these objects.
}

void CoreObjectManager::Update() {
    struct PassGuard {
        bool& flag;
        explicit PassGuard(bool& f) : flag(f) { flag = true; }
        ~PassGuard() { flag = false; }
    };
    {
        PassGuard guard(updating);
        // The registered objects in uid order, as a flat list made again only after the map
        // changed. During the pass only Clear() takes entries out of the map (everything else
        // waits for its end); after one the walk goes on through the map, by key.
        // Objects whose type has no per-frame work (their OnUpdate is the base one, which marks
        // them idle) are left out of the list.
        if (ticksStale_) {
            ticks_.clear();
            for (const auto& entry : _objectMap) {
                if (!entry.second->idle_) ticks_.push_back(entry);
            }
            ticksStale_ = false;
        }
        for (size_t i = 0; i < ticks_.size(); ++i) {
            const auto [uid, object] = ticks_[i];
            const uint64_t clears = clears_;
            if (object->Active) {
                object->OnUpdate();
                if (clears == clears_ && object->idle_) ticksStale_ = true;
            }
            if (clears == clears_) continue;
            for (auto it = _objectMap.upper_bound(uid); it != _objectMap.end();) {
                const int next = it->first;
                if (it->second->Active && !it->second->idle_) it->second->OnUpdate();
                it = _objectMap.upper_bound(next);
            }
            break;
        }
    }
    // Most frames nothing waits.
    if (_toAdd.empty() && _toRecycle.empty() && _toDestroy.empty() && graveyard_.empty()) return;
    // Each list is taken whole before it is worked through; every entry is checked against what
    // the manager still owns (an earlier entry or Clear() may have freed it).
    for (CoreObject* object : std::exchange(_toAdd, {})) {
        if (Owns(object)) Register(object);
    }
    for (CoreObject* object : std::exchange(_toRecycle, {})) {
        if (Owns(object)) RecycleNow(object);
    }
    for (CoreObject* object : std::exchange(_toDestroy, {})) {
        if (Owns(object)) DestroyNow(object);
    }
    // A destructor may destroy further objects; those wait for the next pass.
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
}

} // namespace nomlet
