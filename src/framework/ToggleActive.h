#pragma once
// Shows its object while a toggle is on (or, with inverse, while it is off), from its start on.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PrefabProperties.h"
#include "engine/ui/Toggle.h"

namespace nomlet {

class ToggleActive : public Component {
public:
    Handle<Toggle> toggle;
    bool inverse = false;

    Status Load(PropertyReader& in) {
        in.ReadRef("toggle", toggle);
        in.Read("inverse", inverse);
        return Status::Ok();
    }
    void Save(PropertyWriter& out) const {
        out.WriteRef("toggle", toggle);
        out.Write("inverse", inverse);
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
