/*
 * Hands out food objects, reusing the most recently released one first and calling the factory
 * only when no live one is left. Objects are activated on Get and deactivated on Release.
 */
#include "gameplay/FoodObjectPool.h"

#include <algorithm>

#include "engine/Log.h"

namespace nomlet {

FoodObjectPool::FoodObjectPool(Factory factory) : factory_(std::move(factory)) { free_.reserve(kInitialCapacity); }

GameObject* FoodObjectPool::Get() {
    while (!free_.empty()) {
        GameObject* object = free_.back().Get();
        free_.pop_back();
        // A kept object can be destroyed while it waits here; its entry is dropped and the next
        // one tried.
        if (!object || object->IsDestroyed()) continue;
        object->SetActive(true);
        return object;
    }
    GameObject* object = factory_ ? factory_() : nullptr;
    if (!object) return nullptr;
    ++made_;
    object->SetActive(true);
    return object;
}

void FoodObjectPool::Release(GameObject* object) {
    // Either mistake would hand one object to two foods later: refuse it, change nothing.
    if (!object) {
        Log::Error("food pool: refused to release no object");
        return;
    }
    if (std::any_of(free_.begin(), free_.end(), [object](const Handle<GameObject>& h) { return h.Get() == object; })) {
        Log::Error("food pool: refused to release {0} twice", object->name());
        return;
    }
    object->SetActive(false);
    // At most kMaxKept objects wait for reuse; one released beyond that is destroyed.
    if (free_.size() < kMaxKept) {
        free_.emplace_back(object);
    } else {
        GameObject::Destroy(object);
    }
}

} // namespace nomlet
