#pragma once
// A picture in the game scene (not a UI widget), named by asset path, with a tint.

#include <memory>
#include <string>

#include "engine/PrefabProperties.h"
#include "engine/ui/Material.h"
#include "engine/ui/SortingRenderer.h"

namespace nomlet {

class SpriteRenderer : public SortingRenderer {
public:
    std::string sprite;
    Color color;
    std::shared_ptr<const Material> material; // nullptr: the default look

    Status Load(PropertyReader& in) {
        in.Read("sprite", sprite);
        in.Read("color", color);
        in.Read("sortingOrder", sortingOrder);
        return Status::Ok();
    }
    void Save(PropertyWriter& out) const {
        out.Write("sprite", sprite);
        out.Write("color", color);
        out.Write("sortingOrder", sortingOrder);
    }
};

} // namespace nomlet
