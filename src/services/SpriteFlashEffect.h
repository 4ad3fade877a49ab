#pragma once
// A blinking colour on a sprite of the scene (a sprite renderer on the same object), through the
// renderer's own material property "_BlinkColor": Flash(c, n, d) shows c, then c with the other
// alpha (1 and 0 alternate), n times, d seconds each, and ends with c at alpha 0. A new Flash
// replaces a running one; on an inactive object it is made but not started. Going inactive clears
// the colour and stops the blink.

#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SortingRenderer.h"
#include "engine/Task.h"
#include "engine/TaskScope.h"

namespace nomlet {

class SpriteFlashEffect : public Component {
public:
    static constexpr const char* kBlinkProperty = "_BlinkColor";

    Handle<SortingRenderer> spriteRenderer;
    MaterialPropertyBlock material;               // this sprite's own material values
    std::unique_ptr<TaskScope> flashCoroutine;    // the running blink, or none

    void Flash(Color flashColor, int flashCount, float timeInterval);

    template <typename Self, typename Visit>
    static void Properties(Self&, Visit&) {}

protected:
    void Awake() override;
    void OnDisable() override;

private:
    Task<void> Blink(Color color, int count, float interval);
    void Write(Color value);
};

} // namespace nomlet
