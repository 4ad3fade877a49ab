#pragma once
// Owns and drives every tween of the running engine. It is a component on a persistent root
// object "[TweenRunner]", made on first use, so it steps its tweens in the late-update phase of
// each frame (after the frame's updates and tasks, before the save pass). A tween made during a
// frame takes its first step in the next frame, so a one-second tween ends one second of frame
// time after it was started. Finished tweens are dropped at the end of each step; their handles
// go empty.
//
// Made and driven on the main thread only. Destroying the engine destroys the runner and every
// tween with it, without calling any callback.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Tween.h"
#include "engine/TweenSequence.h"

namespace nomlet {

class TweenRunner final : public Component {
public:
    // The runner of the running engine.
    static TweenRunner& Instance();

    // Moves the target's local position to `to`.
    static Handle<Tween> Move(GameObject* target, Vector3 to, float duration);
    // Scales the target's local scale to `to`.
    static Handle<Tween> Scale(GameObject* target, Vector3 to, float duration);
    // Fades the target's alpha to `alpha` through its IFadeTarget component of the highest rank
    // (a canvas group before a widget or a sprite). A target without one is reported to the log;
    // the tween then only keeps time.
    static Handle<Tween> Fade(GameObject* target, float alpha, float duration);
    // Drives any float from its value at the start to `to`; stops when `owner` dies.
    static Handle<Tween> Float(const Lifetime& owner, std::function<float()> get, std::function<void(float)> set,
                               float to, float duration);
    // Calls `callback` after `seconds`, unless `owner` died first.
    static Handle<Tween> DelayedCall(const Lifetime& owner, float seconds, std::function<void()> callback);
    // An empty sequence, tied to `target` when one is given.
    static Handle<TweenSequence> Sequence(GameObject* target = nullptr);
    // Stops every running tween whose target is `target`; returns how many.
    static int Kill(GameObject* target, bool complete = false);

    // Starts a tween made elsewhere.
    template <typename T>
    Handle<T> Add(std::unique_ptr<T> tween) {
        T* raw = tween.get();
        Adopt(std::unique_ptr<Tween>(std::move(tween)));
        return Handle<T>(raw);
    }
    // Gives up a tween that has not finished (a sequence takes it); nullptr when it is not here.
    std::unique_ptr<Tween> Release(Tween* tween);

    size_t ActiveCount() const;

    // Advances every tween: game-time tweens by `seconds`, unscaled ones by `unscaledSeconds`.
    void Tick(double seconds, double unscaledSeconds);

protected:
    void LateUpdate() override;

private:
    void Adopt(std::unique_ptr<Tween> tween);

    std::vector<std::unique_ptr<Tween>> tweens_; // in start order; released slots are null until swept
    bool ticking_ = false;
};

} // namespace nomlet
