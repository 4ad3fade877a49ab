/*
 * Runs an effect's countdown: OnEnable refills the time, Update spends it and hands the effect
 * back, and OnDisable rewinds the animation.
 */
#include "services/AutoRecycleEffect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "services/EffectManager.h"

namespace nomlet {

void AutoRecycleEffect::Start() { anim = gameObject().GetComponentInChildren<Animator>(); }

void AutoRecycleEffect::OnRecycle() { gameObject().SetActive(false); }

void AutoRecycleEffect::Update() {
    time -= Engine::Current().Frame().DeltaTime();
    if (time < 0 && lifeTime > 0) {
        if (OnTimeUp) {
            // Moved out before the call, so that a callback may set a new OnTimeUp without
            // destroying the function that is running.
            std::function<void(GameObject&)> callback = std::move(OnTimeUp);
            OnTimeUp = nullptr;
            callback(gameObject());
        }
        EffectManager::RecycleEffect(this);
    }
}

void AutoRecycleEffect::OnDisable() {
    if (Animator* a = anim.Get(); a && a->LayerCount() > 0) {
        const std::string state(a->CurrentStateName(0));
        a->Play(state, 0, 0);
    }
}

} // namespace nomlet
