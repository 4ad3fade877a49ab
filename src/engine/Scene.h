#pragma once
// The scene: its root objects, the components in creation order (the order the frame loop calls
// them in), and the objects waiting to be destroyed at the end of the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace nomlet {

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A root-based path ("[UIManager]/Canvas"); nullptr when missing.
    GameObject* Find(std::string_view path) const;
    size_t RootCount() const { return roots_.size(); }
    GameObject* Root(size_t index) const { return roots_[index].get(); }

    // Destroys every root that is not persistent (a change of scene).
    void Unload();

    void UpdateComponents();
    void LateUpdateComponents();
    // OnApplicationFocus of every active and enabled component, in creation order.
    void BroadcastFocus(bool hasFocus);
    // Frees everything Destroy() marked this frame.
    void FlushDestroyed();
    size_t LiveComponentCount() const;

    // Moves on with every change to the hierarchy's shape anywhere in the scene (see
    // GameObject::StructureVersion).
    uint64_t StructureVersion() const { return structureVersion_; }

private:
    friend class GameObject;
    friend class Component;

    // A change of shape at `at`: it and every object above it take a new version.
    void TouchStructure(GameObject* at) {
        const uint64_t version = ++structureVersion_;
        if (at) at->ownStructureVersion_ = version;
        for (GameObject* n = at; n; n = n->parent_) n->structureVersion_ = version;
    }
    void Register(Component* component) {
        TouchStructure(component->owner_);
        component->walkSeq_ = nextWalkSeq_++;
        components_.push_back({component->walkSeq_, component});
        updateWalk_.push_back({component->walkSeq_, component});
        lateWalk_.push_back({component->walkSeq_, component});
    }
    void Unregister(Component* component);
    // A component parked by a walk (inactive there) goes back to its place in creation order when
    // it becomes active and enabled; a walk under way still reaches it when its place is ahead.
    void Unpark(Component* component) {
        if (component->parkedUpdate_ || component->parkedLateUpdate_) Reinstate(component);
    }
    void Reinstate(Component* component); // Unpark of a component parked by a walk
    // Component::PauseUpdate and ResumeUpdate.
    void LeaveUpdateWalk(Component* component);
    void JoinUpdateWalk(Component* component);
    void QueueDestroy(GameObject* object) { toDestroy_.emplace_back(object); }
    void AdoptRoot(std::unique_ptr<GameObject> object) { roots_.push_back(std::move(object)); }
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* object);

    std::vector<std::unique_ptr<GameObject>> roots_;
    // Each list is in creation order (sorted by seq), so a component is found by binary search.
    // What each walk visits, in creation order: every component until its base hook has run once
    // (then it leaves that walk); entries are nulled when they leave and compacted after a walk.
    // A component the walk finds inactive is parked (leaves it) until it becomes active again, so
    // the hidden parts of the UI cost the frame nothing.
    struct WalkEntry {
        uint64_t seq = 0; // creation order; kept when the component is nulled
        Component* component = nullptr;
    };
    std::vector<WalkEntry> components_; // every component; destroyed ones are nulled, compacted now and then
    std::vector<WalkEntry> updateWalk_;
    std::vector<WalkEntry> lateWalk_;
    uint64_t nextWalkSeq_ = 0;
    // The walk under way (nullptr: none), the index it is at and where it stops.
    std::vector<WalkEntry>* walkList_ = nullptr;
    size_t walkIndex_ = 0;
    size_t walkEnd_ = 0;
    void Reinsert(std::vector<WalkEntry>& list, Component* component);
    // Nulls the component's entry in a list; false when it has none.
    static bool NullEntry(std::vector<WalkEntry>& list, const Component* component);
    void Park(WalkEntry& entry, bool& parked);
    bool compactWalks_ = false;
    bool walking_ = false; // a walk is running: its lists keep their positions until it ends
    void CompactWalks() {
        if (compactWalks_ && !walking_) Compact();
    }
    void Compact();
    size_t nulled_ = 0; // entries of components_ nulled since it was last compacted
    std::vector<Handle<GameObject>> toDestroy_; // an entry may die with an ancestor first
    bool tearingDown_ = false;
    uint64_t structureVersion_ = 0;
};

} // namespace nomlet
