#include "framework/SelectMaterial.h"

#include "engine/GameObject.h"

namespace nomlet {

void SelectMaterial::OnValueChanged(const std::string& value) {
    for (const auto& entry : Values) {
        if (entry.Key != value) continue;
        if (auto* i = image.Get()) i->material = entry.material;
        if (auto* s = sprite.Get()) s->material = entry.material;
    }
}

Status SelectMaterial::Load(PropertyReader& in) {
    LoadAction(in);
    ReadEntries(in, Values, [](PropertyReader& entry, Entry& e) {
        std::string shader;
        entry.Read("material", shader);
        e.material = shader.empty() ? nullptr : Material::ForShader(shader);
    });
    RefOrOwn(in, "image", image);
    RefOrOwn(in, "sprite", sprite);
    return Status::Ok();
}

void SelectMaterial::Save(PropertyWriter& out) const {
    SaveAction(out);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : Values) list.push_back({{"Key", e.Key}, {"material", e.material ? e.material->shader() : ""}});
    out.WriteRaw("Values", std::move(list));
    out.WriteRef("image", image);
    out.WriteRef("sprite", sprite);
}

} // namespace nomlet
