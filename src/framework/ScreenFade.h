#pragma once
// The full-screen fade overlay: a black picture above everything (its own canvas, sorting order
// 999) whose alpha runs from one value to another over a time, then calls back. One instance for
// the whole run (a second one destroys its own object). It starts idle and transparent, so that
// outside a requested fade it never hides the game, and it never catches touches (callers block
// input through the window manager while a fade runs). Counts wall-clock time, at most 0.1 s per
// frame, so that a long frame does not swallow the fade.

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace nomlet {

class ScreenFade : public Component {
public:
    static constexpr int kSortingOrder = 999;
    static constexpr float kMaxStep = 0.1f;

    // The running instance, or nullptr.
    static ScreenFade* Instance() { return instance_.Get(); }
    // Makes the overlay object (persistent) when there is none; returns the instance.
    static ScreenFade& Create();

    // From opaque to clear in `time` seconds, then `onFinished`.
    static void FadeIn(float time, std::function<void()> onFinished);
    // From clear to opaque in `time` seconds, then `onFinished`.
    static void FadeOut(float time, std::function<void()> onFinished);

    Handle<Image> fadeImage;
    Handle<CanvasGroup> canvasGroup;
    float fadingTime = 0; // idle at creation: see the type comment
    float totalTime = 1;
    std::function<void()> onFadeInFinished;
    float startAlpha = 0;
    float endAlpha = 1;

    float Alpha() const { return canvasGroup ? canvasGroup->alpha : 0; }
    bool Fading() const { return fadingTime > 0; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void Start(float time, float from, float to, std::function<void()> onFinished);
    void Step(float seconds);

    static Handle<ScreenFade> instance_;
    bool duplicate_ = false;
};

} // namespace nomlet
