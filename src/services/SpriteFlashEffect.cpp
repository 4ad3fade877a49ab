/*
 * Blinks a sprite through its property block. Each Flash gets a fresh TaskScope that runs Blink,
 * and dropping that scope is how a new Flash or OnDisable stops the old one.
 */
#include "services/SpriteFlashEffect.h"

#include "engine/Awaitables.h"
#include "engine/GameObject.h"
#include "engine/ui/SpriteRenderer.h"

namespace nomlet {

void SpriteFlashEffect::Awake() { spriteRenderer = gameObject().GetComponent<SpriteRenderer>(); }

void SpriteFlashEffect::Write(Color value) {
    SortingRenderer* renderer = spriteRenderer.Get();
    if (!renderer) return;
    material.SetColor(kBlinkProperty, value);
    renderer->SetPropertyBlock(material);
}

void SpriteFlashEffect::Flash(Color flashColor, int flashCount, float timeInterval) {
    flashCoroutine.reset();
    if (!spriteRenderer) return;
    flashCoroutine = std::make_unique<TaskScope>("SpriteFlashEffect");
    // A task is lazy: made here, it runs only once spawned, and only on an active object.
    Task<void> blink = Blink(flashColor, flashCount, timeInterval);
    if (gameObject().activeInHierarchy()) flashCoroutine->Spawn(std::move(blink));
}

Task<void> SpriteFlashEffect::Blink(Color color, int count, float interval) {
    // With alpha 1, count 3 and interval 0.2, the alphas written are 1, 0, 1 and, after about 0.6
    // seconds, a final 0. A count of zero or less writes only the final clear.
    for (int i = 0; i < count; ++i) {
        Write(color);
        color.a = color.a == 1 ? 0.0f : 1.0f;
        co_await Delay{interval};
    }
    color.a = 0;
    Write(color);
}

void SpriteFlashEffect::OnDisable() {
    Write({1, 1, 1, 0});
    flashCoroutine.reset();
}

} // namespace nomlet
