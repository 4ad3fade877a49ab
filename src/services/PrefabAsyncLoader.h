#pragma once
// Puts one asynchronously loaded template into one place on screen: the instance goes under a
// parent node, and only the latest request counts. A request that arrives after a newer one was
// made is dropped without touching the place; two requests for the same path both apply, the
// second replacing the first instance.
//
// Owned by the widget or controller of that place (keep it in a unique_ptr); destroying it cancels
// its pending load. The parent and the instance are held by handle, so either may die first.

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/TaskScope.h"

namespace nomlet {

class PrefabAsyncLoader {
public:
    explicit PrefabAsyncLoader(GameObject* trans);
    static std::unique_ptr<PrefabAsyncLoader> Create(GameObject* trans);

    // Starts loading `path` and records it as the latest request. When it arrives and is still the
    // latest: the current instance is destroyed and a new one made under the parent (keeping its
    // local placement). A path no bundle holds leaves the place as it is; an asset that cannot be
    // had (unreadable bundle, missing or not a template) leaves the place empty. Failures are logged.
    void Set(std::string path);

    const std::string& assetPath() const { return assetPath_; }
    GameObject* transform() const { return transform_.Get(); }
    GameObject* gameObject() const { return gameObject_.Get(); } // the current instance or nullptr

private:
    Task<void> Load(std::string path);
    void RemoveInstance();

    std::string assetPath_;
    Handle<GameObject> transform_;
    Handle<GameObject> gameObject_;
    TaskScope tasks_{"PrefabAsyncLoader"}; // last: cancelled before the fields it uses go
};

} // namespace nomlet
