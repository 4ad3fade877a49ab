#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

Rect Graphic::WorldRect() const { return UIFrame::Of(gameObject()).World(); }

Status Graphic::LoadGraphic(PropertyReader& in) {
    in.Read("color", color);
    in.Read("raycastTarget", raycastTarget);
    if (in.Has("material")) {
        std::string shader;
        in.Read("material", shader);
        material = shader.empty() ? nullptr : Material::ForShader(shader);
    }
    return Status::Ok();
}

void Graphic::SaveGraphic(PropertyWriter& out) const {
    out.Write("color", color);
    out.Write("raycastTarget", raycastTarget);
    if (material) out.Write("material", material->shader());
}

} // namespace nomlet
