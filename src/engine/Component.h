#pragma once
// A behaviour attached to a GameObject, with the usual lifecycle: Awake when added, OnEnable when
// it becomes active and enabled, Start once before its first Update, Update and LateUpdate every
// frame while active and enabled, OnDisable, and OnDestroy when its object is destroyed.
// OnApplicationFocus tells every active and enabled component that the application lost or regained
// the player's focus (in the input phase of a frame). The
// GameObject owns its components. Tasks started through Tasks() are cancelled when the component
// is destroyed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/Handle.h"
#include "engine/TaskScope.h"

namespace nomlet {

class GameObject;

class Component {
public:
    // Kinds of components whose objects count them in their subtrees, so that walks looking for
    // them pass by subtrees without any (GameObject::CountBelow).
    enum class Counted : uint8_t { None, Canvas, SortingRenderer };

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    bool HasGameObject() const { return owner_ != nullptr; } // false for a component not yet added
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The tasks this component started; cancelled when it is destroyed.
    TaskScope& Tasks();
    void StartTask(Task<void> task) { Tasks().Spawn(std::move(task)); }

    const Lifetime& GetLifetime() const { return lifetime_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark the component so that the frame walks skip it from then on: a
    // component that overrides neither hook costs the walks nothing after its first frame. An
    // override therefore never calls these base versions.
    virtual void Update() { walkUpdate_ = false; }
    virtual void LateUpdate() { walkLateUpdate_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    // For an Update with nothing to do until something outside it happens (a burst emitted, a
    // fade started): the update walk passes the component by from now on, until ResumeUpdate puts
    // it back in its place in creation order. Only for components that have started (from Update
    // on: Start runs in the walk); a resumed component still in this frame's walk ahead of the
    // walk's position is reached in this frame, as if it had never left.
    void PauseUpdate() {
        if (walkUpdate_ && started_ && owner_) LeaveUpdateWalk();
    }
    void ResumeUpdate() {
        if (!walkUpdate_ && owner_) JoinUpdateWalk();
    }
    // For the constructor of a component of a counted kind.
    void MarkCounted(Counted kind) { counted_ = kind; }
    // For a field that decides how the hierarchy is read (a graphic's raycast flag): its change
    // moves the object's StructureVersion like a component enabled or disabled.
    void TouchShape();

private:
    friend class GameObject;
    friend class Scene;

    void LeaveUpdateWalk();
    void JoinUpdateWalk();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool walkUpdate_ = true;     // false once the base Update ran or PauseUpdate: nothing to call each frame
    bool walkLateUpdate_ = true; // the same for LateUpdate
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not yet
    Counted counted_ = Counted::None; // MarkCounted
    bool parkedUpdate_ = false;  // out of the update walk while inactive (Scene::Unpark)
    bool parkedLateUpdate_ = false;
    uint64_t walkSeq_ = 0;       // creation order in the scene's walks
    std::unique_ptr<TaskScope> tasks_;
    Lifetime lifetime_;
};

namespace detail {
struct CastEntry {
    const std::type_info* type = nullptr;
    int32_t offset = 0; // from the Component to the T
    bool is = false;
};
constexpr size_t kCastSlots = 128;
// A zeroed table of kCastSlots entries for the calling thread, made on its first cast to a type
// and freed when the thread ends, which resets *owner; null once the thread's tables are gone.
CastEntry* NewCastTable(CastEntry** owner);
} // namespace detail

// dynamic_cast<T*>(component), remembered per dynamic type: where a T sits in an object depends
// only on the object's most-derived type, scenes hold few component types, and the same lookups
// (GetComponent, event handlers) run every frame. A small open-addressed table per T and thread,
// keyed by the type's address, answers nearly every call without walking the class hierarchy. A
// type once entered stays: a direct-mapped table would let two busy types that land on one slot
// (which depends only on where the linker put their type_info) evict each other on every call.
// The tables are made on a thread's first cast to each T, not kept in the thread's own storage:
// that storage is zeroed for every thread started, and the game's threads (file readers and
// writers) never cast.
template <typename T>
T* ComponentCast(Component* component) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Plain, Component>) {
        return component;
    } else {
        if (!component) return nullptr;
        constexpr size_t kSlots = detail::kCastSlots;
        thread_local detail::CastEntry* known = nullptr;
        if (!known) [[unlikely]] {
            known = detail::NewCastTable(&known);
            if (!known) return dynamic_cast<Plain*>(component);
        }
        const std::type_info* type = &typeid(*component);
        size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % kSlots;
        for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
            detail::CastEntry& entry = known[slot];
            if (entry.type == type) {
                return entry.is ? reinterpret_cast<Plain*>(reinterpret_cast<char*>(component) + entry.offset) : nullptr;
            }
            if (entry.type) continue;
            Plain* cast = dynamic_cast<Plain*>(component);
            entry.type = type;
            entry.is = cast != nullptr;
            entry.offset = cast ? static_cast<int32_t>(reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component)) : 0;
            return cast;
        }
        return dynamic_cast<Plain*>(component); // more types than slots: no table
    }
}

} // namespace nomlet
