/*
 * Ties a graphic to its object's frame and to the shared materials, which properties read and
 * write by shader name.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

void Graphic::SetRaycastTarget(bool target) {
    // Setting the same value returns before TouchShape, so nothing is marked changed.
    if (raycastTarget_ == target) return;
    raycastTarget_ = target;
    TouchShape();
}

Rect Graphic::WorldRect() const { return UIFrame::Of(gameObject()).World(); }

std::string Graphic::MaterialShader() const { return material ? material->shader() : std::string(); }

void Graphic::SetMaterialShader(const std::string& shader) {
    material = shader.empty() ? nullptr : Material::ForShader(shader);
}

} // namespace nomlet
