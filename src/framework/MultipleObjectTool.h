#pragma once
// Switches between named objects: ActiveObject shows the objects of one name and hides the rest.

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"

namespace nomlet {

class MultipleObjectTool : public Component {
public:
    std::vector<Handle<GameObject>> objects;

    // The first object with that name, or nullptr.
    GameObject* GetObject(std::string_view name) const;
    // Activates every object with that name, deactivates every other; returns the last one
    // activated, or nullptr.
    GameObject* ActiveObject(std::string_view name);

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("objects", self.objects);
    }
};

} // namespace nomlet
