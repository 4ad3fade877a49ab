/*
 * Spreads one 64-bit seed over the generator's four state words, maps its draws to unbiased
 * integer ranges, and turns seed text into a number or an error.
 */
#include "engine/Random.h"

#include <charconv>

#include "engine/Excerpt.h"

namespace nomlet {

Result<uint64_t> Random::ParseSeed(std::string_view text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Tested before the general failure, so 18446744073709551616 is reported as too large, not as
    // malformed.
    if (digits && ec == std::errc::result_out_of_range) {
        return MakeError("\"" + Excerpt(text) + "\" is larger than the largest seed, 18446744073709551615");
    }
    if (!digits || ec != std::errc() || ptr != end) {
        return MakeError("\"" + Excerpt(text) + "\" is not a seed (a whole number from 0 to 18446744073709551615)");
    }
    return value;
}

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::Seed(uint64_t seed) {
    // Each call advances the local seed, so the four words differ and the state is never all zero,
    // which xoshiro could not leave.
    for (auto& s : state_) s = SplitMix(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, since INT_MAX - INT_MIN overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t draw;
    // With a span of 10 the top six draws are redrawn; a draw of 27 gives min + 7.
    do {
        draw = NextU64();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

} // namespace nomlet
