#include "engine/Scene.h"

#include <algorithm>

namespace nomlet {

Scene::~Scene() {
    tearingDown_ = true;
    for (auto& root : roots_) root->RunDestroyHooks();
    roots_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return raw;
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() == first) {
            if (slash == std::string_view::npos) return root.get();
            if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
        }
    }
    return nullptr;
}

void Scene::Unload() {
    for (auto& root : roots_) {
        if (!root->Persistent()) GameObject::Destroy(root.get());
    }
    FlushDestroyed();
}

void Scene::Unregister(Component* component) {
    for (size_t i = components_.size(); i-- > 0;) {
        if (components_[i] == component) {
            components_[i] = nullptr;
            needsCompact_ = true;
            return;
        }
    }
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [object](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::UpdateComponents() {
    // Components added during the pass wait for the next frame.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || (c->started_ && !c->walkUpdate_) || c->owner_->destroyPending_ || !c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (components_[i] != c || !c->IsActiveAndEnabled()) continue;
        }
        c->Update();
    }
}

void Scene::LateUpdateComponents() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->walkLateUpdate_ || c->owner_->destroyPending_ || !c->IsActiveAndEnabled()) continue;
        c->LateUpdate();
    }
}

void Scene::BroadcastFocus(bool hasFocus) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || c->owner_->destroyPending_ || !c->IsActiveAndEnabled()) continue;
        c->OnApplicationFocus(hasFocus);
    }
}

void Scene::FlushDestroyed() {
    // Destroy hooks may destroy more objects; keep going until none is left. Handles guard against
    // an entry whose ancestor was freed earlier in the same flush.
    while (!toDestroy_.empty()) {
        std::vector<Handle<GameObject>> batch = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& handle : batch) {
            GameObject* object = handle.Get();
            if (!object) continue;
            object->RunDestroyHooks();
            if (GameObject* parent = object->parent_) {
                auto& siblings = parent->children_;
                auto it = std::find_if(siblings.begin(), siblings.end(), [object](const auto& c) { return c.get() == object; });
                if (it != siblings.end()) siblings.erase(it);
            } else {
                ReleaseRoot(object).reset();
            }
        }
    }
    if (needsCompact_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        needsCompact_ = false;
    }
}

size_t Scene::LiveComponentCount() const {
    return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; }));
}

} // namespace nomlet
