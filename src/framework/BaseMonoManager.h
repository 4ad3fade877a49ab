#pragma once
// The base of a scene singleton: one instance of T living as a component on a persistent scene
// object named "[T]", created on first access and again after it was destroyed. Being a component,
// it receives the engine's lifecycle and per-frame calls (Update, LateUpdate). The scene object owns
// the instance; the singleton keeps only a handle, so Instance() never returns a freed object.
// Set-up is an explicit Initialize() by the start-up flow. T derives from BaseMonoManager<T> and has
// a public default constructor.

#include <cassert>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "framework/TypeName.h"

namespace nomlet {

template <typename T>
class BaseMonoManager : public Component {
public:
    // Called many times a frame: one handle read when the instance lives.
    static T& Instance() {
        T* instance = slot_.Get();
        if (instance == nullptr || instance->gameObject().IsDestroyed()) {
            GameObject* object = GameObject::Create("[" + ShortTypeName<T>() + "]");
            object->DontDestroyOnLoad();
            slot_ = Handle<T>(object->template AddComponent<T>());
            instance = slot_.Get();
        }
        return *instance;
    }

    // Whether an instance lives now, without making one.
    static bool Exists() { return !_isDestroyed(); }

    void Initialize() { OnInitialize(); }

    // Runs the destruction hook, destroys the scene object (at the end of the frame) and forgets the
    // instance; a later Instance() makes a new one.
    void Destroy() {
        _OnDestroy();
        GameObject::Destroy(&gameObject());
        if (slot_.Get() == this) slot_ = nullptr;
    }

protected:
    BaseMonoManager() = default;

    // True when there is no instance or its scene object has been destroyed; lets static code test
    // for the manager without creating it.
    static bool _isDestroyed() {
        T* instance = slot_.Get();
        return instance == nullptr || instance->gameObject().IsDestroyed();
    }

    virtual void OnInitialize() {}
    virtual void _OnDestroy() {}

private:
    // Constant-initialised (no guard on each read, unlike a function's static).
    static inline Handle<T> slot_;
};

} // namespace nomlet
