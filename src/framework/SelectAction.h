#pragma once
// The base of the components a selector drives: each follows one entity (by id) and changes its
// own node when the entity's value changes (SelectActive, SelectColor, SelectImage,
// SelectMaterial, SelectText).

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"

namespace nomlet {

class SelectAction : public Component {
public:
    int selectorId = -1;

    void Select(const std::string& value) { OnValueChanged(value); }
    virtual void OnValueChanged(const std::string& value) { (void)value; }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("selectorId", self.selectorId);
    }
};

} // namespace nomlet
