#pragma once
// The base of a plain singleton: one lazily created instance of T, reached through Instance() and
// alive until Destroy() (or the end of the process). Set-up is an explicit Initialize() by the
// start-up flow, never implied by the first access. T derives from BaseManager<T> and needs a
// default constructor (private is fine with BaseManager<T> as a friend).
//
// The first instance registers a process-state hook that destroys the current one, so a restart
// of the game in the same process (ProcessState::ResetAll) starts every plain singleton afresh.

#include <memory>

#include "engine/ProcessState.h"
#include "framework/TypeName.h"

namespace nomlet {

template <typename T>
class BaseManager {
public:
    BaseManager(const BaseManager&) = delete;
    BaseManager& operator=(const BaseManager&) = delete;

    static T& Instance() {
        std::unique_ptr<T>& slot = Slot();
        if (!slot) {
            slot.reset(new T());
            ProcessState::Register("framework.BaseManager<" + ShortTypeName<T>() + ">", [] {
                if (HasInstance()) Slot()->Destroy();
            });
        }
        return *slot;
    }
    static bool HasInstance() { return Slot() != nullptr; }

    virtual void Initialize() {}

    // Runs the destruction hook, then frees the instance; a later Instance() makes a new one.
    // The object this is called on is gone when it returns.
    void Destroy() {
        _OnDestroy();
        std::unique_ptr<T> dying = std::move(Slot());
        dying.reset();
    }

protected:
    BaseManager() = default;
    virtual ~BaseManager() = default;

    virtual void _OnDestroy() {}

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

} // namespace nomlet
