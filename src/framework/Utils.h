#pragma once
// Small helpers of the list and widget code.

namespace nomlet {

class GameObject;

class Utils {
public:
    // Sets the object's active state when there is an object.
    static void SetObjActive(GameObject* obj, bool active);
};

} // namespace nomlet
