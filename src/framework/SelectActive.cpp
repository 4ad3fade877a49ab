#include "framework/SelectActive.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace nomlet {

void SelectActive::OnValueChanged(const std::string& value) {
    const bool listed = std::find(Key.begin(), Key.end(), value) != Key.end();
    gameObject().SetActive(Inverse ? !listed : listed);
}

Status SelectActive::Load(PropertyReader& in) {
    LoadAction(in);
    in.Read("Key", Key);
    in.Read("Inverse", Inverse);
    return Status::Ok();
}

void SelectActive::Save(PropertyWriter& out) const {
    SaveAction(out);
    out.Write("Key", Key);
    out.Write("Inverse", Inverse);
}

} // namespace nomlet
