#pragma once
// A picture in the game scene (not a UI widget), named by asset path, with a tint.

#include <memory>
#include <string>

#include "engine/PropertyList.h"
#include "engine/SortingRenderer.h"
#include "engine/Tween.h"
#include "engine/ui/Material.h"

namespace nomlet {

class SpriteRenderer : public SortingRenderer, public IColorTarget {
public:
    std::string sprite;
    Color color;
    std::shared_ptr<const Material> material; // nullptr: the default look

    // Tweens fade it through its tint.
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("sprite", self.sprite);
        visit("color", self.color);
        visit("sortingOrder", self.sortingOrder);
    }
};

} // namespace nomlet
