#include "framework/SelectColor.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace nomlet {

void SelectColor::OnValueChanged(const std::string& value) {
    const size_t count = std::min(Key.size(), Value.size());
    for (size_t i = 0; i < count; ++i) {
        if (Key[i] != value) continue;
        if (auto* text = Text.Get()) text->color = Value[i];
        if (auto* image = Image.Get()) image->color = Value[i];
    }
}

Status SelectColor::Load(PropertyReader& in) {
    LoadAction(in);
    in.Read("Key", Key);
    in.Read("Value", Value);
    RefOrOwn(in, "Text", Text);
    RefOrOwn(in, "Image", Image);
    if (Key.size() != Value.size()) in.Fail("Value", "needs one colour per key");
    return Status::Ok();
}

void SelectColor::Save(PropertyWriter& out) const {
    SaveAction(out);
    out.Write("Key", Key);
    out.Write("Value", Value);
    out.WriteRef("Text", Text);
    out.WriteRef("Image", Image);
}

} // namespace nomlet
