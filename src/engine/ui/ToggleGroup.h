#pragma once
// Keeps at most one of its toggles on. With allowSwitchOff false (the default) one stays on once
// any is; SetAllTogglesOff turns them all off regardless, with or without their callbacks.

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"

namespace nomlet {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);
    std::vector<Toggle*> Toggles() const;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("allowSwitchOff", self.allowSwitchOff);
    }

private:
    friend class Toggle;
    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool sendCallback);

    std::vector<Handle<Toggle>> toggles_;
};

} // namespace nomlet
