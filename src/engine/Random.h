#pragma once
// The engine's random generator. Seedable so that a headless run with --seed repeats exactly; the
// mapping to a range is our own so that results do not depend on the standard library's
// distributions.

#include <bit>
#include <cstdint>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

    void Seed(uint64_t seed);
    // xoshiro256**: fast, small state, good statistical quality. Inline with the float draws:
    // effects draw several per particle.
    uint64_t NextU64() {
        const uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = std::rotl(state_[3], 45);
        return result;
    }
    // Uniform integer in [min, maxExclusive); returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // Uniform float in [min, max].
    float Range(float min, float max) { return min + static_cast<float>(Next01()) * (max - min); }
    double Next01() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; } // [0, 1)

    // A seed as typed on a command line: decimal digits only, 0 to 2^64 - 1 (a sign, a fraction
    // or a value that does not fit is an error, never wrapped or clamped).
    static Result<uint64_t> ParseSeed(std::string_view text);

private:
    uint64_t state_[4];
};

} // namespace nomlet
