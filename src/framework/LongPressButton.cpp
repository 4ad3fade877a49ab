#include "framework/LongPressButton.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace nomlet {

void LongPressButton::Start() {
    if (!button) button = Handle<Button>(gameObject().GetComponent<Button>());
}

void LongPressButton::OnPointerDown(const PointerEventData&) {
    if (isPressed) return;
    if (!button) button = Handle<Button>(gameObject().GetComponent<Button>());
    isPressed = true;
    held_ = 0;
    // Time counts from the press: this frame's time had passed before it.
    pressFrame_ = Engine::Current().Frame().FrameCount();
}

void LongPressButton::OnPointerUp(const PointerEventData&) {
    if (!isPressed) return;
    isPressed = false;
    held_ = 0;
}

void LongPressButton::OnDisable() {
    isPressed = false;
    held_ = 0;
}

void LongPressButton::Update() {
    if (!isPressed || !(interval > 0)) return;
    const FrameClock& frame = Engine::Current().Frame();
    if (frame.FrameCount() == pressFrame_) return;
    held_ += frame.DeltaTime();
    // Each repeat waits a whole interval from the previous one, as a wait restarted after every
    // click would.
    if (held_ >= interval) {
        held_ = 0;
        if (Button* b = button.Get()) b->Click();
    }
}

} // namespace nomlet
