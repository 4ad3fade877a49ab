/*
 * Turns the JSON tracks of a clip into time-ordered keys per bone, and computes a bone's pose at a
 * given time from them. ParseAnimationTracks stops at the first problem and says where it was
 * found. The key order it enforces is what lets Sample find its place with a binary search.
 */
#include "engine/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace nomlet {

using nlohmann::json;

namespace {

Error Fail(const std::string& where, const std::string& what) { return MakeError(where + ": " + what); }

// Only an absent member takes the fallback; one that is present but malformed is an error.
Result<Vector2> ReadPair(const json& key, const char* member, Vector2 fallback, const std::string& where) {
    auto it = key.find(member);
    if (it == key.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        return Fail(where, std::string("\"") + member + "\" must be [x, y]");
    }
    const Vector2 value{(*it)[0].get<float>(), (*it)[1].get<float>()};
    // A number too large for a float, such as 1e300, becomes infinity and is caught here.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return Fail(where, std::string("\"") + member + "\" is not finite");
    return value;
}

// Eases in and out: 0, 0.5 and 1 map to themselves, and the slope is 0 at both ends.
float Smooth(float t) { return t * t * (3 - 2 * t); }

} // namespace

BonePose AnimationTrack::Sample(double time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().pose;
    if (time >= keys.back().time) return keys.back().pose;
    // Finds the first key later than time. Of several keys at the same time the last one becomes
    // a, so two keys at one time between the ends make a sudden jump from one pose to the other.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const double span = b.time - a.time;
    float t = span > 0 ? static_cast<float>((time - a.time) / span) : 1.0f;
    // The later key's curve shapes the stretch that leads to it: with keys at 0 and 2, time 0.5
    // gives t = 0.25, which smoothing turns into 0.15625.
    if (!b.linear) t = Smooth(t);
    return BonePose::Lerp(a.pose, b.pose, t);
}

Result<std::vector<AnimationTrack>> ParseAnimationTracks(const json& tracks, double length, const std::string& where) {
    if (!tracks.is_object()) return Fail(where, "\"tracks\" must map bones to lists of keys");
    std::vector<AnimationTrack> result;
    for (const auto& [bone, keys] : tracks.items()) {
        const std::string twhere = where + ": track " + bone;
        if (bone.empty()) return Fail(where, "a track needs a bone name");
        if (!keys.is_array() || keys.empty()) return Fail(twhere, "must be a list of keys");
        AnimationTrack track;
        track.bone = bone;
        for (size_t i = 0; i < keys.size(); ++i) {
            const json& k = keys[i];
            const std::string kwhere = twhere + ": key " + std::to_string(i + 1);
            if (!k.is_object()) return Fail(kwhere, "must be an object");
            auto time = k.find("time");
            if (time == k.end() || !time->is_number()) return Fail(kwhere, "\"time\" must be a number");
            AnimationKey key;
            key.time = time->get<double>();
            // NaN compares false with everything, so the range tests alone would let it through.
            if (!std::isfinite(key.time) || key.time < 0 || key.time > length) {
                return Fail(kwhere, "time " + std::to_string(key.time) + " is outside the clip (0 to " + std::to_string(length) + ")");
            }
            // Equal times are allowed; only a step back is refused.
            if (!track.keys.empty() && key.time < track.keys.back().time) return Fail(kwhere, "keys must be in time order");
            auto offset = ReadPair(k, "offset", {0, 0}, kwhere);
            if (!offset) return offset.error();
            auto scale = ReadPair(k, "scale", {1, 1}, kwhere);
            if (!scale) return scale.error();
            key.pose.offset = *offset;
            key.pose.scale = *scale;
            if (auto rotate = k.find("rotate"); rotate != k.end()) {
                if (!rotate->is_number() || !std::isfinite(rotate->get<double>())) return Fail(kwhere, "\"rotate\" must be a number");
                key.pose.rotation = rotate->get<float>();
            }
            if (auto curve = k.find("curve"); curve != k.end()) {
                if (!curve->is_string() || (*curve != "linear" && *curve != "smooth")) {
                    return Fail(kwhere, "\"curve\" must be \"linear\" or \"smooth\"");
                }
                key.linear = *curve == "linear";
            }
            track.keys.push_back(key);
        }
        result.push_back(std::move(track));
    }
    return result;
}

} // namespace nomlet
