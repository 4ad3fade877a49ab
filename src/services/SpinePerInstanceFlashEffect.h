#pragma once
// Flashes and a breathing glow on one character (a skeleton on the same object), through that
// renderer's own material properties, so that other characters sharing the look are untouched:
// Flash shows a colour over the character for a tenth of a second, FlashTint tints it, and the
// breath glows in the breath colour at the start and end of every second and rests in between.
// Without a skeleton renderer every operation does nothing.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SortingRenderer.h"
#include "framework/IntervalRunner.h"

namespace nomlet {

class SpinePerInstanceFlashEffect : public Component {
public:
    static constexpr const char* kBlackProperty = "_Black";
    static constexpr const char* kColorProperty = "_Color";
    static constexpr const char* kIntensityProperty = "_Intensity";
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kBreathSeconds = 1.0f;

    Color defaultFlashColor{0, 0, 0, 0};
    MaterialPropertyBlock mpb;
    Handle<SortingRenderer> meshRenderer;
    IntervalRunner flashRunner;
    bool enableBreath = false;
    Color breath{1, 0.92156863f, 0.015686275f, 1};
    IntervalRunner breathRunner{kBreathSeconds, 0, false};

    void Flash(Color flashColor);
    void FlashTint(Color flashColor);
    void EnableIntensity(bool enable);
    void EnableBreath(bool enable);

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("enableBreath", self.enableBreath);
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Write(const char* property, Color value);
};

} // namespace nomlet
