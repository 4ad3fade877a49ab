#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"

namespace nomlet {

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    const uint64_t version = gameObject().scene().StructureVersion();
    if (groupsVersion_ != UINT64_MAX && version != groupsVersion_) {
        // Groups are added, and objects re-parented, only with a move of an object's own version:
        // none on the way up since the groups were found means they are where they were.
        bool moved = false;
        for (const GameObject* node = &gameObject(); node && !moved; node = node->parent()) moved = node->OwnStructureVersion() > groupsVersion_;
        if (!moved) groupsVersion_ = version;
    }
    if (version != groupsVersion_) {
        groupCount_ = 0;
        bool kept = true;
        for (const GameObject* node = &gameObject(); node; node = node->parent()) {
            const auto* group = node->GetComponent<CanvasGroup>();
            if (!group) continue;
            if (groupCount_ == kKeptGroups) {
                kept = false;
                break;
            }
            groups_[groupCount_++] = group;
        }
        groupsVersion_ = kept ? version : UINT64_MAX;
        if (!kept) {
            // More groups above than kept: asked the long way.
            for (const GameObject* node = &gameObject(); node; node = node->parent()) {
                const auto* group = node->GetComponent<CanvasGroup>();
                if (group && group->enabled() && !group->interactable) return false;
            }
            return true;
        }
    }
    for (size_t i = 0; i < groupCount_; ++i) {
        if (groups_[i]->enabled() && !groups_[i]->interactable) return false;
    }
    return true;
}

Color Selectable::StateColor() const {
    if (!IsInteractable()) return kDisabledColor;
    return pressed_ ? kPressedColor : kNormalColor;
}

} // namespace nomlet
