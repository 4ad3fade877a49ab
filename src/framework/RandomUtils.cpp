/*
 * Draws integers from the current engine's generator.
 */
#include "framework/RandomUtils.h"

#include "engine/Engine.h"

namespace nomlet {

int RandomUtils::RandomRange(int min, int max) { return Engine::Current().Rng().Range(min, max); }

bool RandomUtils::RandomRate(float rate) {
    // Rate 0.25 is true for draws 0 to 2499; the strict comparison keeps rate 0 false even when 0
    // is drawn.
    return rate * 10000.0f > static_cast<float>(RandomRange(0, 10000));
}

} // namespace nomlet
