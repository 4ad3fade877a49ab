#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteCatalog.h"

namespace nomlet {

void Image::SetFillAmount(float amount) {
    // NaN falls to 0, so a bad ratio never leaves the gauge undefined.
    fillAmount_ = amount > 0 ? std::min(amount, 1.0f) : 0.0f;
}

void Image::SetNativeSize() {
    auto size = SpriteCatalog::NativeSize(sprite);
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!size || !rt) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = *size;
}

} // namespace nomlet
