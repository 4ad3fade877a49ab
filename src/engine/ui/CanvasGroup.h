#pragma once
// Fades and gates a subtree: its alpha multiplies the colours below it; when blocksRaycasts is
// false nothing below it is hit; when interactable is false buttons and toggles below it ignore
// the pointer.

#include "engine/Component.h"
#include "engine/PrefabProperties.h"

namespace nomlet {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    Status Load(PropertyReader& in) {
        in.Read("alpha", alpha);
        in.Read("interactable", interactable);
        in.Read("blocksRaycasts", blocksRaycasts);
        return Status::Ok();
    }
    void Save(PropertyWriter& out) const {
        out.Write("alpha", alpha);
        out.Write("interactable", interactable);
        out.Write("blocksRaycasts", blocksRaycasts);
    }
};

} // namespace nomlet
