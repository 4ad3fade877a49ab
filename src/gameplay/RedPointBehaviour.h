#pragma once
// The red badge on a menu button: while enabled it listens to the RedPointManager under its
// notice name and shows its object when the count is positive, and the count in its text.

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/Text.h"
#include "framework/EventListener.h"

namespace nomlet {

class RedPointBehaviour : public Component, public EventListener {
public:
    std::string pointName;     // "Attribute" or "Equip"
    Handle<Text> lblCount;     // optional: shows the count
    Handle<GameObject> pointObj; // optional: shown while the count is positive

    // Changes the notice listened to (moving the subscription when enabled).
    void SetPointName(std::string name);
    void OnChange(int count);

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("pointName", self.pointName);
        visit("lblCount", self.lblCount);
        visit("pointObj", self.pointObj);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace nomlet
