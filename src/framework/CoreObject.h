#pragma once
// The base of pooled logic objects (window controllers are such objects). CoreObjectManager owns
// every CoreObject from its creation to its destruction; others hold it by pointer while it is
// handed out. The uid is given once, when the object is first created, and kept across reuse.

namespace nomlet {

class CoreObjectManager;

class CoreObject {
public:
    CoreObject() = default;
    virtual ~CoreObject() = default;
    CoreObject(const CoreObject&) = delete;
    CoreObject& operator=(const CoreObject&) = delete;

    int Uid() const { return _uid; }

    // Per-frame work while handed out. The base version marks the object so that the manager's
    // pass leaves it out from then on (its type has nothing to do each frame): an override never
    // calls it.
    virtual void OnUpdate() { idle_ = true; }
    // Called when the object goes back to its pool.
    virtual void OnRecycle() {}
    // Called when the object is registered.
    virtual void OnStart() {}

    // Return this object to its pool / destroy it, through the pooled-object manager.
    void Recycle();
    void Destroy();

private:
    friend class CoreObjectManager;

    int _uid = 0;

public:
    bool Active = false; // true while handed out and registered

private:
    bool pooled_ = false; // sitting in its type's pool
    bool idle_ = false;   // its OnUpdate is the base one: the pass skips it
};

} // namespace nomlet
