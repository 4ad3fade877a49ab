#pragma once
// The scene: its root objects, the components in creation order (the order the frame loop calls
// them in), and the objects waiting to be destroyed at the end of the frame.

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

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* component) {
        components_.push_back(component);
        updateWalk_.push_back(component);
        lateWalk_.push_back(component);
    }
    void Unregister(Component* component);
    void QueueDestroy(GameObject* object) { toDestroy_.emplace_back(object); }
    void AdoptRoot(std::unique_ptr<GameObject> object) { roots_.push_back(std::move(object)); }
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* object);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_; // creation order; destroyed ones are nulled, then compacted
    // What each walk visits, in creation order: every component until its base hook has run once
    // (then it leaves that walk); entries are nulled when they leave and compacted after a walk.
    std::vector<Component*> updateWalk_;
    std::vector<Component*> lateWalk_;
    bool compactWalks_ = false;
    bool walking_ = false; // a walk is running: its lists keep their positions until it ends
    void CompactWalks();
    bool needsCompact_ = false;
    std::vector<Handle<GameObject>> toDestroy_; // an entry may die with an ancestor first
    bool tearingDown_ = false;
};

} // namespace nomlet
