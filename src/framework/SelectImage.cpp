#include "framework/SelectImage.h"

#include "engine/GameObject.h"

namespace nomlet {

void SelectImage::OnValueChanged(const std::string& value) {
    for (const auto& entry : Values) {
        if (entry.Key != value) continue;
        if (auto* i = image.Get()) {
            i->sprite = entry.Sprite;
            if (nativeSize) i->SetNativeSize();
        }
        if (auto* s = sprite.Get()) s->sprite = entry.Sprite;
    }
}

Status SelectImage::Load(PropertyReader& in) {
    LoadAction(in);
    ReadEntries(in, Values, [](PropertyReader& entry, Entry& e) { entry.Read("Sprite", e.Sprite); });
    in.Read("nativeSize", nativeSize);
    RefOrOwn(in, "image", image);
    RefOrOwn(in, "sprite", sprite);
    return Status::Ok();
}

void SelectImage::Save(PropertyWriter& out) const {
    SaveAction(out);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : Values) list.push_back({{"Key", e.Key}, {"Sprite", e.Sprite}});
    out.WriteRaw("Values", std::move(list));
    out.Write("nativeSize", nativeSize);
    out.WriteRef("image", image);
    out.WriteRef("sprite", sprite);
}

} // namespace nomlet
