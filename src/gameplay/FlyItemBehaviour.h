#pragma once
// An icon that flies across the screen once (the gold coin after a bite) and destroys itself on
// arrival, calling OnEnd first. Positions are in its parent's space (the flying-item layer's).
// The running flight is a tween sequence tied to this object: destroying the object early stops
// the flight and OnEnd is not called.

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/TweenEase.h"
#include "engine/TweenSequence.h"
#include "engine/Vector.h"
#include "engine/ui/Image.h"

namespace nomlet {

class PropertyReader;
class PropertyWriter;

class FlyItemBehaviour : public Component {
public:
    Handle<Image> Icon;              // its picture
    Handle<GameObject> AttachRoot;   // shown only while flying
    float FlyTime = 0.6f;            // seconds of the flight
    Ease EaseType = Ease::InQuad;
    std::function<void()> OnEnd;     // called on arrival
    Handle<TweenSequence> m_sequence; // the running flight

    // Jumps to `from` and flies to `to` in FlyTime seconds; a flight already running is dropped.
    void Fly(Vector3 from, Vector3 to);
    // Puts a wait of `t` seconds before the running flight (several items leave one after another).
    void Delay(float t);

    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;

protected:
    void OnDestroy() override;

private:
    void Arrive();
};

} // namespace nomlet
