#pragma once
// The base of widgets the player operates (buttons, toggles): an interactable switch, honoured
// together with the interactable flags of the canvas groups above, and the look of its state. A
// finger held on it presses it until it is lifted (or a drag takes the gesture over); the graphic
// on its own object is drawn tinted by the state's colour: darker while pressed, grey and faded
// while not interactable.

#include <cstddef>
#include <cstdint>

#include "engine/Component.h"
#include "engine/PropertyList.h"
#include "engine/Vector.h"
#include "engine/ui/PointerHandlers.h"

namespace nomlet {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static constexpr Color kNormalColor{1, 1, 1, 1};
    static constexpr Color kPressedColor{0.72f, 0.72f, 0.72f, 1};
    static constexpr Color kDisabledColor{0.62f, 0.62f, 0.62f, 0.55f};

    bool interactable = true;

    // Interactable, active and enabled, and no canvas group above switches interaction off.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // The tint of the state it shows now.
    Color StateColor() const;

    void OnPointerDown(const PointerEventData&) override { pressed_ = IsInteractable(); }
    void OnPointerUp(const PointerEventData&) override { pressed_ = false; }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("interactable", self.interactable);
    }

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
    // The canvas groups above, kept while no object on the way up changed its own parts or parent
    // (a press and its click ask twice, and the same button is pressed again); their flags are read
    // at every call.
    static constexpr size_t kKeptGroups = 4;
    mutable uint64_t groupsVersion_ = UINT64_MAX;
    mutable const class CanvasGroup* groups_[kKeptGroups] = {};
    mutable size_t groupCount_ = 0;
};

} // namespace nomlet
