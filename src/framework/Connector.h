#pragma once
// Layout data linking a node to a selector state (an entity id and a value). It has no behaviour
// at run time; it only keeps its settings with the layout.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PrefabProperties.h"
#include "framework/Selector.h"

namespace nomlet {

class Connector : public Component {
public:
    int selectorId = -1;
    Handle<Selector> selector;
    int value = 0;

    Status Load(PropertyReader& in) {
        in.Read("selectorId", selectorId);
        in.ReadRef("selector", selector);
        in.Read("value", value);
        return Status::Ok();
    }
    void Save(PropertyWriter& out) const {
        out.Write("selectorId", selectorId);
        out.WriteRef("selector", selector);
        out.Write("value", value);
    }
};

} // namespace nomlet
