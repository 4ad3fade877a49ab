#pragma once
// A curve of keys (time, value, in and out tangents) evaluated with cubic Hermite segments, as
// the animation curves of the scene data. Before the first key and after the last the curve holds
// the end values. Prefab form: a list of [time, value] or [time, value, inTangent, outTangent].

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace nomlet {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys); // sorted by time here

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    // The time of the last key, 0 without keys.
    float LastTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    static Result<AnimationCurve> FromJson(const nlohmann::json& value);
    nlohmann::json ToJson() const;

private:
    std::vector<CurveKey> keys_;
};

} // namespace nomlet
