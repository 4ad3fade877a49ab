#pragma once
// The motion of a clip: per bone (a skeleton slot, by name), keys of an offset from the set-up
// position, a rotation in degrees (counter-clockwise) and a scale, at moments of the clip. A bone
// between two keys is interpolated (smoothly by default, or linearly when the later key says
// "linear"); before the first key it holds the first, after the last the last. A bone a clip does
// not name keeps its set-up pose. Plain data, read with the state machine that plays the clips.
//
// JSON form, a member of a state ("tracks"):
//   "tracks": { "tou": [ { "time": 0, "offset": [0, 0], "rotate": 0, "scale": [1, 1] },
//                        { "time": 0.2, "offset": [0, -0.1], "rotate": -6, "curve": "linear" } ] }
// A key leaves out what does not move: offset (0, 0), rotate 0, scale (1, 1).

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"
#include "engine/Vector.h"

namespace nomlet {

// A bone's change from its set-up pose.
struct BonePose {
    Vector2 offset;     // world units
    float rotation = 0; // degrees, counter-clockwise
    Vector2 scale{1, 1};

    // Both changes at once: offsets and rotations add, scales multiply (layers stack so).
    BonePose Then(const BonePose& other) const {
        return {offset + other.offset, rotation + other.rotation, {scale.x * other.scale.x, scale.y * other.scale.y}};
    }
    static BonePose Lerp(const BonePose& a, const BonePose& b, float t) {
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        return {{mix(a.offset.x, b.offset.x), mix(a.offset.y, b.offset.y)},
                mix(a.rotation, b.rotation),
                {mix(a.scale.x, b.scale.x), mix(a.scale.y, b.scale.y)}};
    }
};

struct AnimationKey {
    double time = 0; // seconds into the clip
    BonePose pose;
    bool linear = false; // how the motion from the previous key runs: linear, or eased in and out
};

struct AnimationTrack {
    std::string bone;
    std::vector<AnimationKey> keys; // sorted by time, at least one

    // The pose at `time` seconds of the clip.
    BonePose Sample(double time) const;
};

// Reads a state's "tracks" member; key times must lie within 0..length. `where` names the state.
Result<std::vector<AnimationTrack>> ParseAnimationTracks(const nlohmann::json& tracks, double length, const std::string& where);

// The moment of a clip that `time` seconds after entering it shows: a looped clip wraps, any
// other holds its last moment. Inline: every pose asks it for every clip playing.
inline double ClipMoment(double time, double length, bool loop) {
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.0, length);
    // The first two passes without fmod: below two lengths the remainder is time or time - length,
    // both exact, as fmod's is.
    if (time >= 0 && time < length) return time;
    if (time >= length && time < 2 * length) return time - length;
    return std::fmod(std::max(0.0, time), length);
}

} // namespace nomlet
