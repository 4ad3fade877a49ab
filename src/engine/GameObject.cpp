/*
 * Keeps the object tree consistent while objects are created, moved, shown, hidden and destroyed.
 * Every node caches its effective active flag and the component counts of its subtree:
 * PropagateActive carries the flag down, and AddCounts carries the counts up to the root. A
 * component's enabledCalled_ records that OnEnable has run without a matching OnDisable, and it is
 * flipped before the hook so that a nested change does not call the same hook twice. Destroy only
 * marks and queues an object; its hooks and its freeing are separate steps.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/AnimatorBoneFollower.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SortingRenderer.h"

namespace nomlet {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// The lists are emptied by hand because members die after this body. Each dying child takes its
// counts off every ancestor, so children that died later would be taken off the ancestors twice.
GameObject::~GameObject() {
    // Children first, then our components; the scene's registry no longer lists any of them.
    children_.clear();
    components_.clear();
    // The children took theirs off on the way; what is left is this object's own.
    if (parent_) parent_->AddCounts(counts_, -1);
}

// Needs a waiting follower; transform() checks for one before it calls this.
void GameObject::PlaceDeferred() const { deferredPlacement_->PlaceNow(); }

void GameObject::AddCounts(const std::array<uint32_t, 3>& counts, int sign) {
    const std::array<uint32_t, 3> add = counts; // `counts` may be a member of this chain
    for (GameObject* n = this; n; n = n->parent_) {
        // Unsigned wraparound does the subtraction: 5 + (0u - 2) is 3 again.
        for (size_t k = 0; k < add.size(); ++k) n->counts_[k] += sign > 0 ? add[k] : 0u - add[k];
    }
}

void GameObject::GetSortingRenderersInChildren(std::vector<SortingRenderer*>& out) const {
    // A subtree without sorting renderers is skipped whole. Results are appended; `out` is not
    // cleared.
    if (CountBelow(Component::Counted::SortingRenderer) == 0) return;
    for (const auto& c : components_) {
        // The static_cast relies on the kind tag, so only a class derived from SortingRenderer may
        // carry it.
        if (c->counted_ == Component::Counted::SortingRenderer) out.push_back(static_cast<SortingRenderer*>(c.get()));
    }
    for (const auto& child : children_) child->GetSortingRenderersInChildren(out);
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // Without a parent this needs a running engine, whose scene then gets the new root.
    Scene& scene = parent ? parent->scene() : Engine::Current().GetScene();
    return scene.CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
    // Marking covers the whole subtree, so destroying a child after its parent does nothing here,
    // and neither does a second call.
    if (!object || object->destroyPending_) return;
    object->MarkDestroyed();
    object->scene_.TouchStructure(object);
    object->scene_.QueueDestroy(object);
}

void GameObject::MarkDestroyed() {
    destroyPending_ = true;
    for (auto& child : children_) child->MarkDestroyed();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_.TouchStructure(this);
    PropagateActive();
}

void GameObject::PropagateActive() {
    activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    const bool active = activeInHierarchy_;
    // Loops by index and reads the size again each time, because a hook may add components and so
    // move the vector's storage.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const bool want = active && c->enabled_;
        if (want && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            scene_.Unpark(c);
            c->OnEnable();
        } else if (!want && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    // A child whose flag stays as it is has its whole subtree in line already (a hidden child
    // under a parent shown or hidden): nothing below it changes.
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* child = children_[i].get();
        if (child->activeInHierarchy_ != (child->activeSelf_ && activeInHierarchy_)) child->PropagateActive();
    }
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    assert(newParent != this && "an object cannot be its own parent");
    // The assert disappears in release builds; the return below it still refuses a cycle there.
    for (GameObject* p = newParent; p; p = p->parent_) {
        assert(p != this && "reparenting would make a cycle");
        if (p == this) return;
    }
    scene_.TouchStructure(this); // the old branch
    std::unique_ptr<GameObject> self;
    if (parent_) {
        parent_->AddCounts(counts_, -1);
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
        // Ownership is taken out before the erase, which would otherwise delete this object.
        self = std::move(*it);
        siblings.erase(it);
    } else {
        self = scene_.ReleaseRoot(this);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        newParent->AddCounts(counts_, 1);
        // Only a root can be persistent, so gaining a parent drops the flag. Becoming a root again
        // does not restore it.
        persistent_ = false;
    } else {
        scene_.AdoptRoot(std::move(self));
    }
    scene_.TouchStructure(this); // the new one
    // Runs last, since the effective flag depends on the new parent: moving a shown object under a
    // hidden one calls OnDisable on its enabled components.
    PropagateActive();
}

int GameObject::SiblingIndex() const {
    // A root reports 0 whatever its place among the scene's roots.
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    scene_.TouchStructure(this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    auto self = std::move(*it);
    siblings.erase(it);
    // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C, and
    // any index above 2 puts it last. Roots are left where they are.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

// Names are matched one level at a time, and the first child wins among equal names. Hidden
// children are found too. An empty path returns this object, and one trailing slash is ignored.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
    // Sized first, then written from the end: one allocation however deep the node is.
    size_t size = name_.size();
    for (const GameObject* up = parent_; up; up = up->parent_) size += up->name_.size() + 1;
    std::string path(size, '/');
    size_t end = size;
    for (const GameObject* n = this; n; n = n->parent_) {
        end -= n->name_.size();
        std::copy(n->name_.begin(), n->name_.end(), path.begin() + static_cast<std::ptrdiff_t>(end));
        // Steps over the separator already filled in. For "Root/Actor", the size is 10, "Actor"
        // starts at 5, the slash stays at 4 and "Root" starts at 0.
        if (end > 0) --end;
    }
    return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The raw pointer stays valid if Awake adds more components, while a reference into the vector
    // might not.
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (c->counted_ != Component::Counted::None) {
        std::array<uint32_t, 3> one{};
        one[static_cast<size_t>(c->counted_)] = 1;
        AddCounts(one, 1);
    }
    scene_.Register(c);
    // The owner, counts and registration are in place before Awake, which runs even on a hidden
    // object. OnEnable waits until the object is shown.
    c->Awake();
    if (activeInHierarchy() && c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void GameObject::DontDestroyOnLoad() {
    assert(parent_ == nullptr && "only a root object can outlive its scene");
    persistent_ = true;
}

// Children go before their parent, and each component gets OnDisable, if it was enabled, before
// OnDestroy. Nothing is freed here except the task scopes.
void GameObject::RunDestroyHooks() {
    for (auto& child : children_) child->RunDestroyHooks();
    for (auto& component : components_) {
        Component* c = component.get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->OnDestroy();
        c->tasks_.reset(); // cancels whatever it started
        scene_.Unregister(c);
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before it is attached, a component only stores the flag; Attach reads it later.
    if (!owner_) return;
    owner_->scene_.TouchStructure(owner_);
    const bool want = enabled && owner_->activeInHierarchy();
    if (want && !enabledCalled_) {
        enabledCalled_ = true;
        owner_->scene_.Unpark(this);
        OnEnable();
    } else if (!want && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

// This and JoinUpdateWalk need an attached component, as they use the owner unchecked.
void Component::LeaveUpdateWalk() { owner_->scene_.LeaveUpdateWalk(this); }

void Component::JoinUpdateWalk() { owner_->scene_.JoinUpdateWalk(this); }

void Component::TouchShape() {
    if (owner_) owner_->scene_.TouchStructure(owner_);
}

bool Component::IsActiveAndEnabled() const { return owner_ && enabled_ && owner_->activeInHierarchy(); }

TaskScope& Component::Tasks() {
    // The scope is made on first use, so a component that starts no tasks does not pay for one.
    if (!tasks_) tasks_ = std::make_unique<TaskScope>(owner_ ? owner_->name() : "component");
    return *tasks_;
}

} // namespace nomlet
