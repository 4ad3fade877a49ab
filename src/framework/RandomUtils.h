#pragma once
// Plain random choices drawn from the running engine's generator (seedable, so a headless run
// repeats). The game rules forward their RandomRange and RandomRate here.

namespace nomlet {

class RandomUtils {
public:
    RandomUtils() = delete;

    // A uniform integer r with min <= r < max; min when the range is empty.
    static int RandomRange(int min, int max);
    // True with chance `rate` in steps of 1/10000: rate >= 1 always, rate <= 0 never.
    static bool RandomRate(float rate);
};

} // namespace nomlet
