#pragma once
// Repeats its button's click while held: after a press, every `interval` seconds of game time
// that the press lasts, the button's click handlers run (a hold of 2.5 s with interval 1 clicks at
// 1 s and 2 s; the ordinary click on release comes on top). A release, or the object going
// inactive, stops the repetition; a new press starts a fresh one.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"

namespace nomlet {

class LongPressButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    float interval = 1;
    bool isPressed = false;
    Handle<Button> button;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("interval", self.interval);
    }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    float held_ = 0; // seconds since the press or the last repeat
    long long pressFrame_ = -1;
};

} // namespace nomlet
