#include "engine/Scene.h"

#include <algorithm>

namespace nomlet {

namespace {
// Marks a walk as running until it ends, also when a hook throws.
class WalkGuard {
public:
    explicit WalkGuard(bool& walking) : walking_(walking) { walking_ = true; }
    ~WalkGuard() { walking_ = false; }
    void End() { walking_ = false; }

private:
    bool& walking_;
};
} // namespace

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
    TouchStructure(raw);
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

bool Scene::NullEntry(std::vector<WalkEntry>& list, const Component* component) {
    // Lists are sorted by creation order, and an entry keeps its seq when nulled (a parked and
    // returned component may sit beside its own nulled entry until the list is compacted).
    const uint64_t seq = component->walkSeq_;
    auto at = std::lower_bound(list.begin(), list.end(), seq, [](const WalkEntry& e, uint64_t s) { return e.seq < s; });
    for (; at != list.end() && at->seq == seq; ++at) {
        if (at->component == component) {
            at->component = nullptr;
            return true;
        }
    }
    return false;
}

void Scene::Unregister(Component* component) {
    if (NullEntry(components_, component)) ++nulled_;
    // A component is in a walk as long as its flag says so and it is not parked.
    if (component->walkUpdate_ && !component->parkedUpdate_ && NullEntry(updateWalk_, component)) compactWalks_ = true;
    if (component->walkLateUpdate_ && !component->parkedLateUpdate_ && NullEntry(lateWalk_, component)) compactWalks_ = true;
}

void Scene::LeaveUpdateWalk(Component* component) {
    if (!component->walkUpdate_) return;
    component->walkUpdate_ = false;
    if (component->parkedUpdate_) {
        // Out of the walk already; becoming active again must not bring it back.
        component->parkedUpdate_ = false;
        return;
    }
    if (NullEntry(updateWalk_, component)) compactWalks_ = true;
}

void Scene::JoinUpdateWalk(Component* component) {
    if (component->walkUpdate_ || tearingDown_ || component->owner_->destroyPending_) return;
    component->walkUpdate_ = true;
    // An inactive component is parked by the walk that finds it, as any other.
    Reinsert(updateWalk_, component);
}

void Scene::Reinsert(std::vector<WalkEntry>& list, Component* component) {
    const auto at = std::lower_bound(list.begin(), list.end(), component->walkSeq_,
                                      [](const WalkEntry& e, uint64_t seq) { return e.seq < seq; });
    const size_t index = static_cast<size_t>(at - list.begin());
    list.insert(at, {component->walkSeq_, component});
    if (walkList_ != &list) return;
    // Keep the walk under way on the entry it is at; a place ahead of it is still reached.
    if (index <= walkIndex_) ++walkIndex_;
    if (index <= walkEnd_) ++walkEnd_;
}

void Scene::Reinstate(Component* component) {
    if (component->parkedUpdate_) {
        component->parkedUpdate_ = false;
        Reinsert(updateWalk_, component);
    }
    if (component->parkedLateUpdate_) {
        component->parkedLateUpdate_ = false;
        Reinsert(lateWalk_, component);
    }
}

void Scene::Compact() {
    auto gone = [](const WalkEntry& e) { return e.component == nullptr; };
    updateWalk_.erase(std::remove_if(updateWalk_.begin(), updateWalk_.end(), gone), updateWalk_.end());
    lateWalk_.erase(std::remove_if(lateWalk_.begin(), lateWalk_.end(), gone), lateWalk_.end());
    compactWalks_ = false;
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [object](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::UpdateComponents() {
    // Components added during the pass wait for the next frame. Every component that has not
    // started is in this walk (it leaves only after its first Update), so Start runs here.
    WalkGuard walk(walking_);
    walkList_ = &updateWalk_;
    walkEnd_ = updateWalk_.size();
    for (walkIndex_ = 0; walkIndex_ < walkEnd_; ++walkIndex_) {
        Component* c = updateWalk_[walkIndex_].component;
        if (!c || c->owner_->destroyPending_) continue;
        if (!c->enabled_ || !c->owner_->activeInHierarchy()) { // IsActiveAndEnabled, the owner known
            Park(updateWalk_[walkIndex_], c->parkedUpdate_);
            continue;
        }
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (updateWalk_[walkIndex_].component != c || !c->IsActiveAndEnabled()) continue;
        }
        c->Update();
        if (!c->walkUpdate_ && updateWalk_[walkIndex_].component == c) {
            updateWalk_[walkIndex_].component = nullptr;
            compactWalks_ = true;
        }
    }
    walkList_ = nullptr;
    walk.End();
    CompactWalks();
}

void Scene::LateUpdateComponents() {
    WalkGuard walk(walking_);
    walkList_ = &lateWalk_;
    walkEnd_ = lateWalk_.size();
    for (walkIndex_ = 0; walkIndex_ < walkEnd_; ++walkIndex_) {
        Component* c = lateWalk_[walkIndex_].component;
        if (!c || c->owner_->destroyPending_) continue;
        if (!c->enabled_ || !c->owner_->activeInHierarchy()) { // IsActiveAndEnabled, the owner known
            Park(lateWalk_[walkIndex_], c->parkedLateUpdate_);
            continue;
        }
        if (!c->started_) continue;
        c->LateUpdate();
        if (!c->walkLateUpdate_ && lateWalk_[walkIndex_].component == c) {
            lateWalk_[walkIndex_].component = nullptr;
            compactWalks_ = true;
        }
    }
    walkList_ = nullptr;
    walk.End();
    CompactWalks();
}

void Scene::Park(WalkEntry& entry, bool& parked) {
    // Only a component whose OnDisable state agrees is parked: becoming active again is what
    // brings it back (the OnEnable that follows).
    if (entry.component->enabledCalled_) return;
    parked = true;
    entry.component = nullptr;
    compactWalks_ = true;
}

void Scene::BroadcastFocus(bool hasFocus) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i].component;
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
            TouchStructure(object);
            if (GameObject* parent = object->parent_) {
                auto& siblings = parent->children_;
                auto it = std::find_if(siblings.begin(), siblings.end(), [object](const auto& c) { return c.get() == object; });
                if (it != siblings.end()) siblings.erase(it);
            } else {
                ReleaseRoot(object).reset();
            }
        }
    }
    // The list of every component is long (the whole UI) and few leave it in a frame: it is
    // compacted once a quarter of it is gone, not after each destruction.
    if (nulled_ > 0 && nulled_ * 4 >= components_.size()) {
        std::erase_if(components_, [](const WalkEntry& e) { return e.component == nullptr; });
        nulled_ = 0;
    }
    CompactWalks();
}

size_t Scene::LiveComponentCount() const {
    return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](const WalkEntry& e) { return e.component != nullptr; }));
}

} // namespace nomlet
