#pragma once
// Routes pointer input to the UI: each event is hit-tested against the canvases (topmost raycast
// target first, through a UIRaycastCache), and the target's handlers receive press, release, click and drag. A press goes
// to the first object up the hierarchy that handles presses (or clicks); a release goes to that
// same object wherever the pointer is; a click follows when the release lands on the object that
// was pressed. Moving farther than kDragThreshold while pressed starts a drag on the nearest drag
// handler, which then owns the gesture (the press is released without a click). A topmost target
// without handlers (the window manager's blocker) swallows the event.
//
// Installed as the engine's input handler for its lifetime. One pointer at a time; main thread.

#include <array>
#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIRaycast.h"

namespace nomlet {

class EventSystem {
public:
    static constexpr float kDragThreshold = 10; // reference pixels

    // Installs itself as the handler of `queue` (nullptr: not installed; feed it with Process).
    EventSystem(Scene& scene, InputQueue* queue);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // One pointer event, in reference screen coordinates (y down).
    void Process(const PointerEvent& event);

    // What the last press and release met: the topmost object hit (its path, empty when the
    // pointer hit nothing) and the object whose click handlers ran (empty when none ran). The
    // paths are built when asked, from the objects as they are then (empty once an object is
    // freed): taps only compare objects, a path is for a report or an error.
    struct Trace {
        std::string pressedOn;
        std::string clicked;
    };
    const Trace& LastTap() const;
    // The same objects, while they exist (nullptr when none, or freed since).
    GameObject* LastPressedOn() const { return pressedOn_.Get(); }
    GameObject* LastClicked() const { return clicked_.Get(); }
    bool Pressed() const { return pressed_; }
    // Where the pointer was last, in UI space.
    Vector2 PointerPosition() const { return data_.position; }

private:
    void Down(Vector2 ui);
    void Move(Vector2 ui);
    void Up(Vector2 ui);

    // The first objects up from `node` with an active press, click and drag handler.
    struct Handlers {
        GameObject* down = nullptr;
        GameObject* click = nullptr;
        GameObject* drag = nullptr;
    };
    const Handlers& HandlersOf(GameObject* node);
    // The kinds of active handler on `node`, an object on the path of a hit (active, as every
    // object above it), remembered per object until its own parts change.
    uint8_t KindsAt(const GameObject& node);

    Scene& scene_;
    InputQueue* queue_;
    UIRaycastCache raycast_; // a tap's press and release hit-test the same shape
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    PointerEventData data_;
    Handle<GameObject> pressTarget_;
    Handle<GameObject> dragTarget_;
    Handle<GameObject> pressedOn_;
    Handle<GameObject> clicked_;
    mutable Trace lastTap_;
    mutable bool traced_ = true; // lastTap_ is built from pressedOn_ and clicked_
    // HandlersOf's last answer: valid while the scene keeps its shape (handlers found by the
    // components' kinds and enabled flags, every change of which moves the scene's version), so a
    // release over the pressed node does not walk up again.
    struct KnownKinds {
        const GameObject* node = nullptr; // compared, never followed
        uint64_t version = 0;             // the object's OwnStructureVersion then
        uint8_t kinds = 0;
    };
    std::array<KnownKinds, 64> kinds_{};
    const GameObject* handlersNode_ = nullptr;
    uint64_t handlersVersion_ = UINT64_MAX;
    Handlers handlers_;
};

} // namespace nomlet
