/*
 * Turns a group's decibels into a linear gain after clamping, so -20 dB gives 0.1.
 */
#include "engine/IAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace nomlet {

float IAudioDevice::ClampDecibels(float decibels) {
    // std::clamp would return NaN unchanged.
    if (std::isnan(decibels)) return kSilentDb;
    return std::clamp(decibels, kSilentDb, kFullDb);
}

double IAudioDevice::GainOf(float decibels) {
    const float held = ClampDecibels(decibels);
    if (held <= kSilentDb) return 0.0;
    return std::pow(10.0, held / 20.0);
}

} // namespace nomlet
