/*
 * Keeps the list of running tweens and supplies the concrete kinds for position, scale, alpha, a
 * plain float and a wait. The static makers build a tween and pass it to the single runner, where
 * Adopt stamps the current frame and appends it. LateUpdate feeds both frame times to Tick, which
 * walks the list by index and then sweeps out what is finished. Callbacks may add or release
 * tweens during that walk, so the walk fixes its count beforehand and Release leaves holes instead
 * of shifting slots.
 */
#include "engine/TweenRunner.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace nomlet {

namespace {

constexpr const char* kRunnerObjectName = "[TweenRunner]";

// The target's own object is alive whenever Play runs (Tween checks first), so these may hold
// the raw pointer they were made with.
class MoveTween final : public Tween {
public:
    MoveTween(GameObject* target, Vector3 to, float duration) : Tween(duration, target), object_(target), to_(to) {}

protected:
    // The start is read here and not in the constructor, so a position changed between the two is
    // the one the move starts from.
    void Begin() override { from_ = object_->transform().localPosition; }
    // Lerp does not clamp its factor, so an eased value above 1 carries the object past to_ before
    // it settles.
    void Play(double local) override { object_->transform().localPosition = Vector3::Lerp(from_, to_, Eased(local)); }

private:
    GameObject* object_;
    Vector3 from_, to_;
};

class ScaleTween final : public Tween {
public:
    ScaleTween(GameObject* target, Vector3 to, float duration) : Tween(duration, target), object_(target), to_(to) {}

protected:
    void Begin() override { from_ = object_->transform().localScale; }
    void Play(double local) override { object_->transform().localScale = Vector3::Lerp(from_, to_, Eased(local)); }

private:
    GameObject* object_;
    Vector3 from_, to_;
};

// Begin chooses the component to fade once and keeps it; Play then blends from the alpha found at
// that moment.
class FadeTween final : public Tween {
public:
    FadeTween(GameObject* target, float alpha, float duration) : Tween(duration, target), object_(target), to_(alpha) {}

protected:
    void Begin() override {
        // Components live as long as their object, so the pointer is good while the target is.
        for (const auto& component : object_->Components()) {
            auto* candidate = dynamic_cast<IFadeTarget*>(component.get());
            // Only a strictly higher rank replaces the choice, so among equal ranks the first
            // component in the object's list wins.
            if (candidate && (!fade_ || candidate->FadeRank() > fade_->FadeRank())) fade_ = candidate;
        }
        if (!fade_) {
            Log::Warning("tween: fade of {0}: the object has nothing with a colour", object_->Path());
            return;
        }
        from_ = fade_->Alpha();
    }
    void Play(double local) override {
        if (fade_) fade_->SetAlpha(from_ + (to_ - from_) * Eased(local));
    }

private:
    GameObject* object_;
    IFadeTarget* fade_ = nullptr;
    float from_ = 1, to_;
};

// Either function may be empty: without a getter the start is 0, and without a setter the tween
// runs but writes nothing. It hands the base no target, so Float ties it to its owner with
// SetLink.
class FloatTween final : public Tween {
public:
    FloatTween(std::function<float()> get, std::function<void(float)> set, float to, float duration)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}

protected:
    void Begin() override { from_ = get_ ? get_() : 0; }
    void Play(double local) override {
        if (set_) set_(from_ + (to_ - from_) * Eased(local));
    }

private:
    std::function<float()> get_;
    std::function<void(float)> set_;
    float from_ = 0, to_;
};

// Does nothing while it runs; DelayedCall hangs its callback on the completion.
class WaitTween final : public Tween {
public:
    explicit WaitTween(float duration) : Tween(duration) { ease_ = Ease::Linear; }

protected:
    void Play(double) override {}
};

Handle<TweenRunner> gRunner;

} // namespace

TweenRunner& TweenRunner::Instance() {
    // The handle empties when the runner is destroyed with its engine, so the next call builds a
    // fresh host instead of using a dead pointer.
    if (TweenRunner* runner = gRunner.Get()) return *runner;
    GameObject* host = GameObject::Create(kRunnerObjectName);
    host->DontDestroyOnLoad();
    TweenRunner* runner = host->AddComponent<TweenRunner>();
    gRunner = Handle<TweenRunner>(runner);
    return *runner;
}

Handle<Tween> TweenRunner::Move(GameObject* target, Vector3 to, float duration) {
    assert(target && "a move needs a target");
    return Instance().Add(std::make_unique<MoveTween>(target, to, duration));
}

Handle<Tween> TweenRunner::Scale(GameObject* target, Vector3 to, float duration) {
    assert(target && "a scale needs a target");
    return Instance().Add(std::make_unique<ScaleTween>(target, to, duration));
}

Handle<Tween> TweenRunner::Fade(GameObject* target, float alpha, float duration) {
    assert(target && "a fade needs a target");
    return Instance().Add(std::make_unique<FadeTween>(target, alpha, duration));
}

Handle<Tween> TweenRunner::Float(const Lifetime& owner, std::function<float()> get, std::function<void(float)> set,
                                 float to, float duration) {
    auto tween = std::make_unique<FloatTween>(std::move(get), std::move(set), to, duration);
    tween->SetLink(owner);
    return Instance().Add(std::move(tween));
}

Handle<Tween> TweenRunner::DelayedCall(const Lifetime& owner, float seconds, std::function<void()> callback) {
    // The owner link and the callback are set before the runner gets the tween, so it is never
    // listed without them.
    auto tween = std::make_unique<WaitTween>(seconds);
    tween->SetLink(owner).OnComplete(std::move(callback));
    return Instance().Add(std::move(tween));
}

Handle<TweenSequence> TweenRunner::Sequence(GameObject* target) {
    return Instance().Add(std::make_unique<TweenSequence>(target));
}

int TweenRunner::Kill(GameObject* target, bool complete) {
    // Reads gRunner directly, because Instance would create a runner just to find nothing to kill.
    if (!target || !gRunner) return 0;
    TweenRunner& runner = *gRunner;
    int killed = 0;
    // Completing may start new tweens; those are not ours to kill.
    const size_t count = runner.tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // The slot is looked up by index on each pass, since a completion callback that starts a
        // tween may reallocate the vector. Tweens already taken into a sequence are not in this
        // list, so only the sequence's own target is compared.
        Tween* tween = runner.tweens_[i].get();
        if (tween && tween->IsActive() && tween->Target() == target) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

void TweenRunner::Adopt(std::unique_ptr<Tween> tween) {
    // Tick skips a tween whose stamp equals the current frame: one made in frame 100 is first
    // advanced in frame 101. Without an engine there is no frame to ask for, and the stamp is -1.
    tween->startFrame_ = Engine::HasCurrent() ? Engine::Current().Frame().FrameCount() : -1;
    tweens_.push_back(std::move(tween));
}

std::unique_ptr<Tween> TweenRunner::Release(Tween* tween) {
    for (auto& slot : tweens_) {
        if (slot.get() != tween) continue;
        std::unique_ptr<Tween> owned = std::move(slot);
        // During a Tick the emptied slot stays as null, because erasing it would shift later
        // tweens under the walk's index and one would be passed over. The sweep at the end of that
        // Tick removes it.
        if (!ticking_) tweens_.erase(std::remove(tweens_.begin(), tweens_.end(), nullptr), tweens_.end());
        return owned;
    }
    return nullptr;
}

size_t TweenRunner::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t && t->IsActive(); }));
}

void TweenRunner::Tick(double seconds, double unscaledSeconds) {
    if (tweens_.empty()) return; // most frames
    const long long frame = Engine::Current().Frame().FrameCount();
    ticking_ = true;
    // Tweens started by callbacks during the walk wait for the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (!tween || !tween->IsActive() || tween->startFrame_ == frame) continue;
        tween->AdvanceTo(tween->Elapsed() + (tween->IsUnscaled() ? unscaledSeconds : seconds));
    }
    ticking_ = false;
    // The finished ones are freed after they have left the list: freeing a callback's captures may
    // run code that starts or releases tweens.
    auto live = std::stable_partition(tweens_.begin(), tweens_.end(), [](const auto& t) { return t && t->IsActive(); });
    // The partition is stable, so start order survives: live A, finished B, a null and live C
    // become A, C, then the rest.
    if (live == tweens_.end()) return;
    // Moving the owners out leaves nulls for the erase below, so the destructors run only when
    // this local vector goes out of scope.
    std::vector<std::unique_ptr<Tween>> finished(std::make_move_iterator(live), std::make_move_iterator(tweens_.end()));
    tweens_.erase(live, tweens_.end());
}

void TweenRunner::LateUpdate() {
    if (tweens_.empty()) return;
    FrameClock& clock = Engine::Current().Frame();
    Tick(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

} // namespace nomlet
