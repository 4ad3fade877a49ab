/*
 * Keeps keys sorted by time, which Evaluate relies on for its end checks and its binary search.
 * Curves from FromJson and Linear pass through the sorting constructor as well, so key order in
 * the input is free.
 */
#include "engine/ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace nomlet {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // The stable sort keeps keys that share a time in their given order, which decides the two
    // sides of a step.
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is then flat.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than time, so the last of several keys at one time starts the
    // segment: (0,0), (1,2), (1,5), (2,5) gives 5 at time 1.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are value per unit of time, hence the scaling by dt. Linear(0, 0, 2, 4) at 1 has
    // slope 2 and t 0.5: 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Result<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& value) {
    if (!value.is_array()) return MakeError("a curve is a list of keys");
    std::vector<CurveKey> keys;
    for (const auto& item : value) {
        if (!item.is_array() || (item.size() != 2 && item.size() != 4)) {
            return MakeError("a curve key is [time, value] or [time, value, inTangent, outTangent]");
        }
        // Tangents left out of a two-number key stay zero.
        float v[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < item.size(); ++i) {
            if (!item[i].is_number() || !std::isfinite(item[i].get<double>())) return MakeError("a curve key holds numbers only");
            v[i] = item[i].get<float>();
        }
        keys.push_back({v[0], v[1], v[2], v[3]});
    }
    return AnimationCurve(std::move(keys));
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    // Flat keys in the short form, as prefabs give them.
    for (const auto& k : keys_) {
        if (k.inTangent == 0 && k.outTangent == 0) list.push_back({k.time, k.value});
        else list.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    return list;
}

} // namespace nomlet
