/*
 * Animates one skeleton's colours through a property block. Flash and EnableBreath start their
 * timers and wake Update, which writes the colours and pauses itself once neither needs it. Both
 * effects write the same "_Black" property, and OnDisable puts its resting colour back.
 */
#include "services/SpinePerInstanceFlashEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/AnimatorSkeleton.h"
#include "engine/GameObject.h"

namespace nomlet {

void SpinePerInstanceFlashEffect::Awake() { meshRenderer = gameObject().GetComponent<AnimatorSkeleton>(); }

void SpinePerInstanceFlashEffect::Write(const char* property, Color value) {
    SortingRenderer* renderer = meshRenderer.Get();
    if (!renderer) return;
    // The block is a member, so values set earlier for the other properties are handed over again
    // with this one.
    mpb.SetColor(property, value);
    renderer->SetPropertyBlock(mpb);
}

void SpinePerInstanceFlashEffect::Flash(Color flashColor) {
    if (!meshRenderer) return;
    flashRunner.Run(kFlashSeconds, 0, false);
    ResumeUpdate();
    Write(kBlackProperty, flashColor);
}

void SpinePerInstanceFlashEffect::FlashTint(Color flashColor) { Write(kColorProperty, flashColor); }

void SpinePerInstanceFlashEffect::EnableIntensity(bool enable) {
    const float v = enable ? 1.0f : 0.0f;
    Write(kIntensityProperty, {v, v, v, v});
}

void SpinePerInstanceFlashEffect::EnableBreath(bool enable) {
    enableBreath = enable;
    breathRunner.Run(kBreathSeconds, 0, false);
    ResumeUpdate();
}

void SpinePerInstanceFlashEffect::Update() {
    if (!meshRenderer) return;
    if (enableBreath) {
        breathRunner.Update(IntervalRunner::kForever);
        const float half = breathRunner.interval / 2;
        // x is the weight of the breath colour: 1 at both ends of the interval and 0 in the
        // middle. With an interval of 1, elapsed 0.1 gives |0.1 - 0.5| / 0.5 = 0.8. The test on
        // half avoids dividing by zero.
        const float x = half > 0 ? std::clamp(std::fabs(breathRunner.elapsed - half) / half, 0.0f, 1.0f) : 0.0f;
        const Color& d = defaultFlashColor;
        Write(kBlackProperty, {d.r + (breath.r - d.r) * x, d.g + (breath.g - d.g) * x, d.b + (breath.b - d.b) * x, d.a + (breath.a - d.a) * x});
    }
    if (flashRunner.Update(1)) Write(kBlackProperty, defaultFlashColor);
    // No breath and the flash over: nothing changes until the next Flash or EnableBreath.
    if (!enableBreath && flashRunner.count >= 1) PauseUpdate();
}

void SpinePerInstanceFlashEffect::OnDisable() { Write(kBlackProperty, defaultFlashColor); }

} // namespace nomlet
