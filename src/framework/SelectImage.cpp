/*
 * Puts the matching entries' sprites on whichever of the two targets exist.
 */
#include "framework/SelectImage.h"

#include "engine/GameObject.h"

namespace nomlet {

void SelectImage::OnValueChanged(const std::string& value) {
    for (const auto& entry : Values) {
        if (entry.Key != value) continue;
        if (auto* i = image.Get()) {
            i->sprite = entry.Sprite;
            // Comes after the sprite assignment, so that the size is taken for the new picture.
            if (nativeSize) i->SetNativeSize();
        }
        if (auto* s = sprite.Get()) s->sprite = entry.Sprite;
    }
}

} // namespace nomlet
