#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteCatalog.h"

namespace nomlet {

namespace {
const std::initializer_list<std::pair<std::string_view, Image::Type>> kTypes{
    {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled}};
const std::initializer_list<std::pair<std::string_view, Image::FillMethod>> kFillMethods{
    {"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical},
    {"Radial90", Image::FillMethod::Radial90},     {"Radial180", Image::FillMethod::Radial180},
    {"Radial360", Image::FillMethod::Radial360}};
} // namespace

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

Status Image::Load(PropertyReader& in) {
    if (Status s = LoadGraphic(in); !s) return s;
    in.Read("sprite", sprite);
    in.ReadEnum("imageType", type, kTypes);
    in.ReadEnum("fillMethod", fillMethod, kFillMethods);
    in.Read("fillOrigin", fillOrigin);
    in.Read("fillClockwise", fillClockwise);
    in.Read("preserveAspect", preserveAspect);
    float amount = fillAmount_;
    in.Read("fillAmount", amount);
    SetFillAmount(amount);
    return Status::Ok();
}

void Image::Save(PropertyWriter& out) const {
    SaveGraphic(out);
    out.Write("sprite", sprite);
    out.WriteEnum("imageType", type, kTypes);
    out.WriteEnum("fillMethod", fillMethod, kFillMethods);
    out.Write("fillOrigin", fillOrigin);
    out.Write("fillClockwise", fillClockwise);
    out.Write("preserveAspect", preserveAspect);
    out.Write("fillAmount", fillAmount_);
}

} // namespace nomlet
