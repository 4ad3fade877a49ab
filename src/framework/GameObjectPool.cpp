/*
 * Recycles objects last in, first out: Release pushes onto free_, Get pops from its back and turns
 * to the factory only when no usable object is left.
 */
#include "framework/GameObjectPool.h"

#include <algorithm>

#include "engine/Log.h"

namespace nomlet {

GameObjectPool::GameObjectPool(std::string label, Factory factory) : label_(std::move(label)), factory_(std::move(factory)) {
    free_.reserve(kInitialCapacity);
}

GameObject* GameObjectPool::Get() {
    while (!free_.empty()) {
        GameObject* object = free_.back().Get();
        free_.pop_back();
        // Handles of objects destroyed while kept are discarded here, so until then CountInactive
        // still includes them.
        if (!object || object->IsDestroyed()) continue;
        object->SetActive(true);
        return object;
    }
    GameObject* object = factory_ ? factory_() : nullptr;
    if (!object) return nullptr;
    // Counts successful factory calls; destroying an object does not lower it.
    ++made_;
    object->SetActive(true);
    return object;
}

void GameObjectPool::Release(GameObject* object) {
    if (!object) {
        Log::Error("{0}: refused to release no object", label_);
        return;
    }
    if (std::any_of(free_.begin(), free_.end(), [object](const Handle<GameObject>& h) { return h.Get() == object; })) {
        Log::Error("{0}: refused to release {1} twice", label_, object->name());
        return;
    }
    object->SetActive(false);
    if (free_.size() < kMaxKept) {
        free_.emplace_back(object);
    } else {
        GameObject::Destroy(object);
    }
}

} // namespace nomlet
