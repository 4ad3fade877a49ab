#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace nomlet {

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    for (const GameObject* node = &gameObject(); node; node = node->parent()) {
        const auto* group = node->GetComponent<CanvasGroup>();
        if (group && group->enabled() && !group->interactable) return false;
    }
    return true;
}

Color Selectable::StateColor() const {
    if (!IsInteractable()) return kDisabledColor;
    return pressed_ ? kPressedColor : kNormalColor;
}

} // namespace nomlet
