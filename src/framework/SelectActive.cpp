/*
 * Sets the node's active state by searching Key; an empty Key hides it for every value, or shows
 * it with Inverse.
 */
#include "framework/SelectActive.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace nomlet {

void SelectActive::OnValueChanged(const std::string& value) {
    const bool listed = std::find(Key.begin(), Key.end(), value) != Key.end();
    gameObject().SetActive(Inverse ? !listed : listed);
}

} // namespace nomlet
