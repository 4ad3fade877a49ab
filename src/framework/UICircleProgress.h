#pragma once
// A circular gauge with a trailing shadow: a rising value moves the fill and the shadow at once;
// a falling one moves the fill at once while the shadow follows it down at Speed per second of
// game time.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/Image.h"

namespace nomlet {

class UICircleProgress : public Component {
public:
    float Speed = 0.5f;
    Handle<Image> Fill;
    Handle<Image> Shadow;
    float moveTimeRemain = 0;
    float moveTime = 0;
    float moveStart = 0;

    void Set(float v);

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("Speed", self.Speed);
        visit("Fill", self.Fill);
        visit("Shadow", self.Shadow);
    }

protected:
    void Update() override;
};

} // namespace nomlet
