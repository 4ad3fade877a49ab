#pragma once
// Animates its object's local scale and position along curves each time the object becomes
// active: value = From + (To - From) x curve(elapsed), componentwise, for elapsed from 0 up to (but
// not including) the longest curve's last key time; then, with HideAtEnd, the object hides.
// Counts game time.

#include <vector>

#include "engine/Component.h"
#include "engine/PrefabProperties.h"
#include "engine/Vector.h"
#include "engine/ui/AnimationCurve.h"

namespace nomlet {

class CurveAnimBehaviour : public Component {
public:
    enum class ControlType { Scale = 0, Position = 1 };
    struct CurveAnimData {
        ControlType controlType = ControlType::Scale;
        AnimationCurve curve;
        Vector3 From;
        Vector3 To;
    };

    bool HideAtEnd = false;
    std::vector<CurveAnimData> curveAnimDatas;
    float totalTime = 0;
    float elapsed = 0;

    // Prefab form: "curveAnimDatas": [{"controlType": "Scale", "curve": [[0, 0], [1, 1]],
    // "From": [0, 0, 0], "To": [1, 1, 1]}].
    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;

protected:
    void OnEnable() override;
    void Update() override;
};

} // namespace nomlet
