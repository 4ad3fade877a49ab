#pragma once
// The component on every pooled effect: counts its life time down with the frames and gives the
// effect back to EffectManager when it runs out, calling OnTimeUp once first. A life time of 0 or
// less keeps the effect out until it is given back by hand. When the effect goes inactive, the
// animation among its children starts again from its first frame, so that a reused effect plays
// from the beginning.

#include <functional>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace nomlet {

class GameObject;

class AutoRecycleEffect : public Component {
public:
    float lifeTime = 1;
    std::function<void(GameObject&)> OnTimeUp; // called once when the life time runs out
    float time = 0;                            // seconds left
    Handle<Animator> anim;                     // the first animation among its children, if any

    void SetLifeTime(float t) {
        lifeTime = t;
        time = t;
    }
    // Called when the pool takes it back: deactivates its object.
    void OnRecycle();

protected:
    void Start() override;
    void OnEnable() override { time = lifeTime; }
    void Update() override;
    void OnDisable() override;
};

} // namespace nomlet
