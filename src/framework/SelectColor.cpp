/*
 * Applies the colours paired with the value to whichever targets exist.
 */
#include "framework/SelectColor.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace nomlet {

void SelectColor::OnValueChanged(const std::string& value) {
    // Stops at the shorter list: with three keys and two colours, the third key has no effect.
    const size_t count = std::min(Key.size(), Value.size());
    for (size_t i = 0; i < count; ++i) {
        if (Key[i] != value) continue;
        if (auto* text = Text.Get()) text->color = Value[i];
        if (auto* image = Image.Get()) image->color = Value[i];
    }
}

} // namespace nomlet
