/*
 * Turns linear tween progress into eased progress with closed-form curves, and converts curves to
 * and from their names. Evaluation first pins the ends, then picks one formula by enumerator; the
 * bounce curves share one helper. Both name lookups scan the same table, so a name written out by
 * one is read back by the other. Nothing here keeps state between calls.
 */
#include "engine/TweenEase.h"
#include "engine/Excerpt.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace nomlet {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;         // overshoot of the back curves (about 10%)
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of the same steepness, joined where each reaches 1. Since n = d * d, the first
// arc is exactly 1 at t = 1 / d; the later ones dip to 0.75, 0.9375 and 0.984375 at their centres.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A new curve needs a row here and a higher count, besides its case in EvaluateEase.
constexpr std::array<std::pair<Ease, std::string_view>, 20> kNames = {{
    {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},         {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"},         {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InExpo, "InExpo"},       {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"}, {Ease::InBack, "InBack"},         {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"}, {Ease::InElastic, "InElastic"},   {Ease::OutElastic, "OutElastic"},
    {Ease::InBounce, "InBounce"},   {Ease::OutBounce, "OutBounce"},
}};

} // namespace

float EvaluateEase(Ease ease, float t) {
    // The ends are exact whatever the curve, so a finished tween lands exactly on its target.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    // The formula gives 2^-10, about 0.001, at t = 0, so the exact 0 comes from the check at the
    // top.
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic: {
        constexpr float c = 2 * kPi / 3;
        return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
    }
    case Ease::OutElastic: {
        // One swing lasts 0.3 of the progress; at t = 0.15 the sine is 1 and the result about
        // 1.354.
        constexpr float c = 2 * kPi / 3;
        return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
    }
    // OutBounce turned about the midpoint: t = 0.25 gives 1 - OutBounce(0.75), about 0.027.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

// A value outside the table reads as "Linear". The view points at a string literal, so it never
// dangles.
std::string_view ToString(Ease ease) {
    for (const auto& [value, name] : kNames) {
        if (value == ease) return name;
    }
    return "Linear";
}

// The match is exact, case included: "outback" is an error.
Result<Ease> ParseEase(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) return value;
    }
    return MakeError("unknown easing curve \"" + Excerpt(name) + "\"");
}

} // namespace nomlet
