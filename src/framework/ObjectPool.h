#pragma once
// A pool of reusable objects of one kind: Get hands out a kept object or makes a new one, Release
// takes one back for later. What making, handing out, taking back and discarding mean is given
// by the owner as callbacks. Taking back an object the pool already holds is refused (it would be
// handed out twice); beyond maxSize kept objects, a returned one is discarded. Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace nomlet {

template <typename T>
class ObjectPool {
public:
    struct Callbacks {
        std::function<T*()> create;
        std::function<void(T*)> onGet;
        std::function<void(T*)> onRelease;
        std::function<void(T*)> onDestroy;
    };

    explicit ObjectPool(Callbacks callbacks, size_t initialCapacity = 10, size_t maxSize = 10000)
        : callbacks_(std::move(callbacks)), maxSize_(maxSize) {
        kept_.reserve(initialCapacity);
    }
    // Forgets the kept objects without discarding them: whoever owns them (the scene) disposes of
    // them; call Clear first to discard them while they are still there.
    ~ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A kept object, or a new one; nullptr only when making one failed.
    T* Get() {
        T* object = nullptr;
        if (!kept_.empty()) {
            object = kept_.back();
            kept_.pop_back();
        } else if (callbacks_.create) {
            object = callbacks_.create();
            if (object) ++made_;
        }
        if (object && callbacks_.onGet) callbacks_.onGet(object);
        return object;
    }

    // False, changing nothing, when the pool already holds `object`.
    bool Release(T* object) {
        if (!object || std::find(kept_.begin(), kept_.end(), object) != kept_.end()) return false;
        if (callbacks_.onRelease) callbacks_.onRelease(object);
        if (kept_.size() < maxSize_) {
            kept_.push_back(object);
        } else if (callbacks_.onDestroy) {
            callbacks_.onDestroy(object);
        }
        return true;
    }

    // Discards every kept object.
    void Clear() {
        for (T* object : kept_) {
            if (callbacks_.onDestroy) callbacks_.onDestroy(object);
        }
        kept_.clear();
    }

    size_t CountInactive() const { return kept_.size(); }
    size_t CountMade() const { return made_; }

private:
    Callbacks callbacks_;
    size_t maxSize_;
    std::vector<T*> kept_;
    size_t made_ = 0;
};

} // namespace nomlet
