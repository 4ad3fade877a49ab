#pragma once
// A pool of scene objects made by one factory (the food pieces, the sound objects of one name).
// Handing one out activates it; taking it back deactivates it and keeps it for the next request,
// up to kMaxKept objects (the rest are destroyed). Taking back no object, or one that is already
// in the pool, is logged and refused: either would later hand one object to two users. The scene
// owns the objects; the pool keeps handles, so an object destroyed with its parent is simply
// forgotten. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace nomlet {

class GameObjectPool {
public:
    static constexpr size_t kInitialCapacity = 10;
    static constexpr size_t kMaxKept = 10000;

    // Makes a new object; null when it cannot (the failure is the factory's to report).
    using Factory = std::function<GameObject*()>;

    // `label` names the pool in its messages ("food pool").
    GameObjectPool(std::string label, Factory factory);

    // An active object: the last one taken back, or a new one. Null when the factory fails.
    GameObject* Get();
    void Release(GameObject* object);

    size_t CountInactive() const { return free_.size(); }
    size_t CountAll() const { return made_; }

private:
    std::string label_;
    Factory factory_;
    std::vector<Handle<GameObject>> free_;
    size_t made_ = 0;
};

} // namespace nomlet
