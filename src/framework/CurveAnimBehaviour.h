#pragma once
// Animates its object's local scale and position along curves each time the object becomes
// active: value = From + (To - From) x curve(elapsed), componentwise, for elapsed from 0 up to (but
// not including) the longest curve's last key time; then, with HideAtEnd, the object hides.
// Counts game time.

#include <vector>

#include "engine/Component.h"
#include "engine/PropertyList.h"
#include "engine/Vector.h"
#include "engine/ui/AnimationCurve.h"

namespace nomlet {

class CurveAnimBehaviour : public Component {
public:
    enum class ControlType { Scale = 0, Position = 1 };
    static constexpr std::pair<std::string_view, ControlType> kControlTypeNames[] = {
        {"Scale", ControlType::Scale}, {"Position", ControlType::Position}};
    struct CurveAnimData {
        ControlType controlType = ControlType::Scale;
        AnimationCurve curve;
        Vector3 From;
        Vector3 To;

        template <typename Self, typename Visit>
        static void Properties(Self& self, Visit& visit) {
            visit.Enum("controlType", self.controlType, kControlTypeNames);
            visit("curve", self.curve);
            visit("From", self.From);
            visit("To", self.To);
        }
    };

    bool HideAtEnd = false;
    std::vector<CurveAnimData> curveAnimDatas;
    float totalTime = 0;
    float elapsed = 0;

    // Prefab form: "curveAnimDatas": [{"controlType": "Scale", "curve": [[0, 0], [1, 1]],
    // "From": [0, 0, 0], "To": [1, 1, 1]}].
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("HideAtEnd", self.HideAtEnd);
        visit("curveAnimDatas", self.curveAnimDatas);
    }

protected:
    void OnEnable() override;
    void Update() override;
};

} // namespace nomlet
