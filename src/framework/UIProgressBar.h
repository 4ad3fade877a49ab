#pragma once
// A bar showing a fraction: Set(v) shows it at once (the fill rectangle's maximum anchor becomes
// (v, 1), the filled image's amount v); Move(v) animates there at Speed fill units per second of
// game time.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

class UIProgressBar : public Component {
public:
    float Speed = 0.5f;
    Handle<RectTransform> Fill;
    Handle<nomlet::Image> Image;
    float Value = 0;
    float moveTimeRemain = 0;
    float moveTime = 0;
    float moveStart = 0;
    float moveTarget = 0;

    void Set(float v);
    void Move(float v);

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("Speed", self.Speed);
        visit("Fill", self.Fill);
        visit("Image", self.Image);
        visit("Value", self.Value);
    }

protected:
    void Update() override;
};

} // namespace nomlet
