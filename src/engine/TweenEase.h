#pragma once
// Easing curves of the tweens: each maps the linear progress t in [0, 1] to the eased progress,
// 0 at t = 0 and 1 at t = 1. The back and elastic curves overshoot in between. Names in data files
// are the enumerator names ("OutBack", "InQuad").

#include <string_view>

#include "engine/Result.h"

namespace nomlet {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
};

float EvaluateEase(Ease ease, float t);

std::string_view ToString(Ease ease);
Result<Ease> ParseEase(std::string_view name);

} // namespace nomlet
