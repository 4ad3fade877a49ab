/*
 * Runs one shared fade by moving the alpha of a CanvasGroup that sits on a black image. FadeIn and
 * FadeOut go through Start, which loads the fade into the instance, resumes its updates and takes
 * the first step; Update takes the later steps until fadingTime reaches zero. Awake builds the
 * overlay and claims instance_, so it has to run before a fade can be seen.
 */
#include "framework/ScreenFade.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

Handle<ScreenFade> ScreenFade::instance_;

ScreenFade& ScreenFade::Create() {
    if (ScreenFade* existing = instance_.Get(); existing && !existing->gameObject().IsDestroyed()) return *existing;
    GameObject* object = GameObject::Create("ScreenFade");
    return *object->AddComponent<ScreenFade>();
}

void ScreenFade::Awake() {
    // An instance whose object is already destroyed does not count, so a new overlay can take its
    // place.
    if (ScreenFade* existing = instance_.Get(); existing && existing != this && !existing->gameObject().IsDestroyed()) {
        duplicate_ = true;
        GameObject::Destroy(&gameObject());
        return;
    }
    instance_ = Handle<ScreenFade>(this);
    GameObject& self = gameObject();
    // Only a root object asks to outlive scene loads; an overlay placed under a parent is left as
    // it is.
    if (!self.parent()) self.DontDestroyOnLoad();
    auto* canvas = self.AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    GameObject* child = GameObject::Create("FadeImage", &self);
    child->AddComponent<RectTransform>()->Stretch();
    auto* image = child->AddComponent<Image>();
    image->color = {0, 0, 0, 1};
    image->SetRaycastTarget(false);
    auto* group = child->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    fadeImage = Handle<Image>(image);
    canvasGroup = Handle<CanvasGroup>(group);
}

void ScreenFade::OnDestroy() {
    // The identity check keeps an old overlay, destroyed after its replacement registered, from
    // clearing the replacement's handle.
    if (!duplicate_ && instance_.Get() == this) instance_ = {};
}

void ScreenFade::Start(float time, float from, float to, std::function<void()> onFinished) {
    ScreenFade* fade = Instance();
    if (!fade) {
        // Nobody made the overlay: nothing to show, but callers wait for the callback.
        Log::Warning("ScreenFade: no overlay; finishing the fade at once");
        if (onFinished) onFinished();
        return;
    }
    // Starting a fade during another replaces it, and the earlier callback is dropped uncalled.
    fade->onFadeInFinished = std::move(onFinished);
    fade->fadingTime = fade->totalTime = time;
    fade->startAlpha = from;
    fade->endAlpha = to;
    // With time 0 the step below finishes the fade and calls back before Start returns; the next
    // Update then pauses again.
    fade->ResumeUpdate();
    // The first step comes at once, with this frame's time.
    fade->Step(std::min(Engine::Current().Frame().UnscaledDeltaTime(), kMaxStep));
}

void ScreenFade::FadeIn(float time, std::function<void()> onFinished) { Start(time, 1, 0, std::move(onFinished)); }

void ScreenFade::FadeOut(float time, std::function<void()> onFinished) { Start(time, 0, 1, std::move(onFinished)); }

void ScreenFade::Update() {
    if (fadingTime > 0) Step(std::min(Engine::Current().Frame().UnscaledDeltaTime(), kMaxStep));
    // Idle until the next fade starts (its callback may have started one already).
    if (!(fadingTime > 0)) PauseUpdate();
}

void ScreenFade::Step(float seconds) {
    fadingTime -= seconds;
    // With totalTime 0.5 and 0.4 left, t is 0.2, so a fade from 1 to 0 stands at alpha 0.8. The
    // clamp holds an overshooting last step at the end value, and a zero total skips the division.
    const float t = totalTime > 0 ? std::clamp(1 - fadingTime / totalTime, 0.0f, 1.0f) : 1.0f;
    if (auto* group = canvasGroup.Get()) group->alpha = startAlpha + (endAlpha - startAlpha) * t;
    if (fadingTime <= 0) {
        // Set before the callback runs, so Fading() is already false inside it and a fade started
        // there keeps its own time.
        fadingTime = 0;
        // Taken out first: the callback may start the next fade.
        auto callback = std::move(onFadeInFinished);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        onFadeInFinished = nullptr;
        if (callback) callback();
    }
}

} // namespace nomlet
