#pragma once
// The base of widgets the player operates (buttons, toggles): an interactable switch, honoured
// together with the interactable flags of the canvas groups above.

#include "engine/Component.h"
#include "engine/PropertyList.h"

namespace nomlet {

class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable, active and enabled, and no canvas group above switches interaction off.
    bool IsInteractable() const;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("interactable", self.interactable);
    }
};

} // namespace nomlet
