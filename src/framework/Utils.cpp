/*
 * Switches game objects on or off, ignoring a null pointer.
 */
#include "framework/Utils.h"

#include "engine/GameObject.h"

namespace nomlet {

void Utils::SetObjActive(GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

} // namespace nomlet
