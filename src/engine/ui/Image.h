#pragma once
// A picture, or a plain coloured rectangle when it has no sprite. Sprites are named by asset path
// ("Sprite/EquipIcon/sword_1"). A filled image shows only the fraction fillAmount of itself,
// cut horizontally, vertically or radially (the radial fills draw circular gauges); fillOrigin
// picks the edge or corner the fill starts from, as in Unity (horizontal: 0 left, 1 right;
// vertical: 0 bottom, 1 top; radial 360: 0 bottom, 1 right, 2 top, 3 left).

#include <string>

#include "engine/ui/Graphic.h"

namespace nomlet {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    static constexpr std::pair<std::string_view, Type> kTypeNames[] = {
        {"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Tiled", Type::Tiled}, {"Filled", Type::Filled}};
    static constexpr std::pair<std::string_view, FillMethod> kFillMethodNames[] = {
        {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial90", FillMethod::Radial90},
        {"Radial180", FillMethod::Radial180},   {"Radial360", FillMethod::Radial360}};

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount); // clamped to 0..1

    // Sizes the rectangle to the sprite's own pixel size, when the sprite catalog knows it.
    void SetNativeSize();

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        Graphic::Properties(self, visit);
        visit("sprite", self.sprite);
        visit.Enum("imageType", self.type, kTypeNames);
        visit.Enum("fillMethod", self.fillMethod, kFillMethodNames);
        visit("fillOrigin", self.fillOrigin);
        visit("fillClockwise", self.fillClockwise);
        visit("preserveAspect", self.preserveAspect);
        visit.Accessor("fillAmount", self, &Image::fillAmount, &Image::SetFillAmount);
    }

private:
    float fillAmount_ = 1;
};

} // namespace nomlet
