#include "framework/UIImageGray.h"

namespace nomlet {

std::shared_ptr<const Material> UIImageGray::grayMat;

void UIImageGray::SetGray(Image* image) {
    if (!image) return;
    if (!grayMat) grayMat = Material::ForShader(kShader);
    // Drawn afresh every frame, so there is nothing else to mark for redrawing.
    image->material = grayMat;
}

void UIImageGray::SetDefault(Image* image) {
    if (image) image->material = nullptr;
}

} // namespace nomlet
