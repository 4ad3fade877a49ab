#pragma once
// Swaps the material of its node's image and sprite renderer: every entry whose Key equals the
// value, in order, sets its material (by shader name; an empty or unknown shader is the default
// look).

#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/SelectAction.h"

namespace nomlet {

class SelectMaterial : public SelectAction {
public:
    struct Entry {
        std::string Key;
        std::shared_ptr<const Material> material;
    };
    std::vector<Entry> Values;
    Handle<Image> image;
    Handle<SpriteRenderer> sprite;

    void OnValueChanged(const std::string& value) override;

    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;
};

} // namespace nomlet
