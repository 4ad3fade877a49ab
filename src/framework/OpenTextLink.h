#pragma once
// Makes the links of its text label clickable: a click on a link opens the link's id as a web
// address in the browser (UrlOpener: http and https only; anything else is refused and logged).
// A click outside any link does nothing. The label must be a raycast target to be clicked.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace nomlet {

class OpenTextLink : public Component, public IPointerClickHandler {
public:
    Handle<Text> text;

    void OnPointerClick(const PointerEventData& data) override;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("text", self.text);
    }
};

} // namespace nomlet
