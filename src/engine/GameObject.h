#pragma once
// A node of the scene: a name, an active flag, a transform, children and components. The Scene
// owns root objects; a parent owns its children; an object owns its components. Destroy() is
// deferred to the end of the frame, so code running in this frame may still touch the object;
// across frames, hold a Handle<GameObject>.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace nomlet {

class AnimatorBoneFollower;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object under `parent`, or a root of the running engine's scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Marks the object and its subtree for destruction at the end of this frame.
    static void Destroy(GameObject* object);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyPending_; }

    // A bone follower may leave its placement of this object to the first read of the transform.
    Transform& transform() {
        if (deferredPlacement_) [[unlikely]] PlaceDeferred();
        return transform_;
    }
    const Transform& transform() const {
        if (deferredPlacement_) [[unlikely]] PlaceDeferred();
        return transform_;
    }
    // `follower` writes this object's local position when the transform is next read (nullptr: nothing waits).
    void DeferPlacement(AnimatorBoneFollower* follower) { deferredPlacement_ = follower; }

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent); // nullptr makes it a root
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const { return children_[index].get(); }
    int SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A child by relative path ("Actor/ActorSpine"); nullptr when any part is missing.
    GameObject* Find(std::string_view path) const;
    std::string Path() const; // "Root/Actor/ActorSpine"

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = ComponentCast<T>(c.get())) return typed;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* typed = ComponentCast<T>(c.get())) out.push_back(typed);
        }
        for (const auto& child : children_) child->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Room for this many components and children in all, so that a copy built from a prefab
    // grows each list once.
    void Reserve(size_t components, size_t children) {
        components_.reserve(components);
        children_.reserve(children);
    }

    // Keeps this root object alive across scene changes.
    void DontDestroyOnLoad();
    bool Persistent() const { return persistent_; }

    // Moves on with every change to the shape of this subtree: an object made, destroyed, shown or
    // hidden, re-parented or reordered in it, a component added to it, enabled or disabled, a
    // graphic made a raycast target or not. Positions, sizes and plain fields leave it alone. Versions are unique within the scene (a
    // new object starts at a fresh one), so an object and its version name one shape; caches of
    // the hierarchy (UIRaycastCache) compare them to know they are current.
    uint64_t StructureVersion() const { return structureVersion_; }
    // The version of the last change to this object itself (made, destroyed, shown or hidden,
    // re-parented or reordered, a component added, enabled or disabled), not below it: a cache
    // that finds it no newer than what it took knows that this object's own parts and flags are
    // as they were. A child added, removed or moved is a change of that child, so its list of
    // children may still differ.
    uint64_t OwnStructureVersion() const { return ownStructureVersion_; }
    // The components of a counted kind in this subtree, this object's included (destroyed ones
    // until they are freed): a subtree without canvases has nothing the UI draws or hits, and
    // walks looking for such components pass by subtrees without any.
    uint32_t CountBelow(Component::Counted kind) const { return counts_[static_cast<size_t>(kind)]; }
    uint32_t CanvasCount() const { return CountBelow(Component::Counted::Canvas); }
    // Every sorting renderer in this subtree, depth first, as GetComponentsInChildren finds them.
    void GetSortingRenderersInChildren(std::vector<class SortingRenderer*>& out) const;

    Scene& scene() const { return scene_; }
    const Lifetime& GetLifetime() const { return lifetime_; }

private:
    friend class Scene;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    // Recomputes the cached active-in-hierarchy flag of this subtree and brings every component in
    // line with it (OnEnable/OnDisable where it changed).
    void PropagateActive();
    void MarkDestroyed();
    void RunDestroyHooks();
    // Adds this subtree's counts to this object's and every ancestor's (`sign` -1 takes them off).
    void AddCounts(const std::array<uint32_t, 3>& counts, int sign);
    void PlaceDeferred() const;

    Scene& scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; // activeSelf_ and every ancestor's; kept by PropagateActive
    bool destroyPending_ = false;
    bool persistent_ = false;
    uint64_t structureVersion_ = 0; // Scene::TouchStructure
    uint64_t ownStructureVersion_ = 0;
    std::array<uint32_t, 3> counts_{}; // CountBelow, by Component::Counted
    Transform transform_;
    AnimatorBoneFollower* deferredPlacement_ = nullptr; // DeferPlacement
    GameObject* parent_ = nullptr; // owner, or nullptr for a root (owned by the scene)
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
};

} // namespace nomlet
