#pragma once
// Shows its object while a toggle is on (or, with inverse, while it is off), from its start on.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/Toggle.h"

namespace nomlet {

class ToggleActive : public Component {
public:
    Handle<Toggle> toggle;
    bool inverse = false;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("toggle", self.toggle);
        visit("inverse", self.inverse);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Apply(bool on);

    uint64_t listener_ = 0;
    Handle<Toggle> subscribed_;
};

} // namespace nomlet
