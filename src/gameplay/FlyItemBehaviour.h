#pragma once
// An icon that flies across the screen once (the gold coin after a bite) and, on arrival, calls
// OnEnd, then goes back to whoever keeps it (Recycle) or destroys itself when nobody does. It flies on a curve, bending to the right of the straight line
// and swelling half way. Positions are in its parent's space (the flying-item layer's).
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
    static constexpr float kCurveBend = 0.35f; // how far the curve's control point lies beside the line, in lengths of it
    static constexpr float kSwell = 0.35f;     // extra scale at the middle of the flight

    // The point at `t` (0 to 1) of the quadratic curve from `from` through `control` to `to`.
    static Vector3 CurvePoint(Vector3 from, Vector3 control, Vector3 to, float t);

    Handle<Image> Icon;              // its picture
    Handle<GameObject> AttachRoot;   // shown only while flying
    float FlyTime = 0.6f;            // seconds of the flight
    Ease EaseType = Ease::InQuad;
    std::function<void()> OnEnd;     // called on arrival
    // Takes the landed item back instead of destroying it (a pool of flying items); it runs
    // after OnEnd, which is cleared for the next flight.
    std::function<void(FlyItemBehaviour&)> Recycle;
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
