#pragma once
// The pointer events the event system sends to components. A component takes part by deriving
// from the handler interfaces it needs. An event goes to the first object, from the node under the
// pointer up through its ancestors, that has a component handling it, and to every such component
// on that object.

#include "engine/Vector.h"

namespace nomlet {

struct PointerEventData {
    Vector2 position;      // UI space (y up)
    Vector2 pressPosition; // where the press started, UI space
    Vector2 delta;         // movement since the previous event, UI space
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and a release over the same handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

} // namespace nomlet
