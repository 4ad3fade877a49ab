/*
 * Hands the matching entries' shared material to whichever targets exist; a null material is
 * assigned too, which restores the default look.
 */
#include "framework/SelectMaterial.h"

#include "engine/GameObject.h"

namespace nomlet {

void SelectMaterial::OnValueChanged(const std::string& value) {
    for (const auto& entry : Values) {
        if (entry.Key != value) continue;
        if (auto* i = image.Get()) i->material = entry.material;
        if (auto* s = sprite.Get()) s->material = entry.material;
    }
}

} // namespace nomlet
