#pragma once
// The base of everything a canvas draws and the pointer can hit: a colour, a material, and
// whether it is a raycast target. Hit testing asks Raycast with a point in UI space; the default
// is "inside my rectangle", and a graphic with a finer shape overrides it. Tweens fade it through
// its colour.

#include <memory>

#include "engine/Component.h"
#include "engine/Tween.h"
#include "engine/PropertyList.h"
#include "engine/Vector.h"
#include "engine/ui/Material.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

class Graphic : public Component, public IColorTarget {
public:
    Color color;
    std::shared_ptr<const Material> material; // nullptr: the default look

    // Whether the pointer can hit it. A change is a change of its object's shape (see
    // GameObject::StructureVersion), so hit-test caches see it without reading every flag.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target);

    Rect WorldRect() const;
    // Whether a point in UI space hits this graphic laid out in `frame` (clipping is the caller's
    // business).
    virtual bool Raycast(Vector2 point, const UIFrame& frame) const { return frame.World().Contains(point); }
    // True while Raycast is that rectangle test, a function of the frame alone: a hit-test cache
    // may then keep an answer while the frames are as they were. An override returns false.
    virtual bool RaycastsItsRect() const { return true; }
    // Tweens fade graphics through these.
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    // False for graphics that only catch touches.
    virtual bool Draws() const { return true; }

    // Materials are written by shader name ("" for the default look); an unknown shader leaves
    // the default look.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("color", self.color);
        visit.Accessor("raycastTarget", self, &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
        visit.Accessor("material", self, &Graphic::MaterialShader, &Graphic::SetMaterialShader);
    }

protected:
    bool raycastTarget_ = true;

private:
    std::string MaterialShader() const;
    void SetMaterialShader(const std::string& shader);
};

} // namespace nomlet
