#pragma once
// Layout data linking a node to a selector state (an entity id and a value). It has no behaviour
// at run time; it only keeps its settings with the layout.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "framework/Selector.h"

namespace nomlet {

class Connector : public Component {
public:
    int selectorId = -1;
    Handle<Selector> selector;
    int value = 0;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("selectorId", self.selectorId);
        visit("selector", self.selector);
        visit("value", self.value);
    }
};

} // namespace nomlet
