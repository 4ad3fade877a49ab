#pragma once
// The clicker controller's pool of food objects. A new object is made by the factory (an instance
// of the food template under the table); handing one out shows it, releasing it hides it and keeps
// it for the next request, up to kMaxKept objects (the rest are destroyed). Releasing no object,
// or one that is already in the pool, is logged and refused. The scene owns the objects; the pool keeps
// handles, so an object destroyed with its parent is simply forgotten. Main thread only.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace nomlet {

class FoodObjectPool {
public:
    static constexpr size_t kInitialCapacity = 10;
    static constexpr size_t kMaxKept = 10000;

    // Makes a new object; null when it cannot (the failure is the factory's to report).
    using Factory = std::function<GameObject*()>;

    explicit FoodObjectPool(Factory factory);

    // A visible object: the last one released, or a new one. Null when the factory fails.
    GameObject* Get();
    void Release(GameObject* object);

    size_t CountInactive() const { return free_.size(); }
    size_t CountAll() const { return made_; }

private:
    Factory factory_;
    std::vector<Handle<GameObject>> free_;
    size_t made_ = 0;
};

} // namespace nomlet
