#pragma once
// A push button: onClick runs when a press and a release land on it while it is interactable.
// Click() runs the same listeners from code.

#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace nomlet {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(const PointerEventData&) override {
        if (IsInteractable()) onClick.Invoke();
    }
    void Click() { onClick.Invoke(); }
};

} // namespace nomlet
