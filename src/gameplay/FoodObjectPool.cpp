#include "gameplay/FoodObjectPool.h"

#include <algorithm>
#include <cassert>

namespace nomlet {

FoodObjectPool::FoodObjectPool(Factory factory) : factory_(std::move(factory)) { free_.reserve(kInitialCapacity); }

GameObject* FoodObjectPool::Get() {
    while (!free_.empty()) {
        GameObject* object = free_.back().Get();
        free_.pop_back();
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
    assert(object && "releasing no food object");
    assert(std::none_of(free_.begin(), free_.end(), [object](const Handle<GameObject>& h) { return h.Get() == object; }) &&
           "the food object is already in the pool");
    object->SetActive(false);
    if (free_.size() < kMaxKept) {
        free_.emplace_back(object);
    } else {
        GameObject::Destroy(object);
    }
}

} // namespace nomlet
