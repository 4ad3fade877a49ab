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

        // The material by shader name; "" for the default look.
        std::string Shader() const { return material ? material->shader() : std::string(); }
        void SetShader(const std::string& shader) { material = shader.empty() ? nullptr : Material::ForShader(shader); }

        template <typename Self, typename Visit>
        static void Properties(Self& self, Visit& visit) {
            visit("Key", self.Key);
            visit.Accessor("material", self, &Entry::Shader, &Entry::SetShader);
        }
    };
    std::vector<Entry> Values;
    Handle<Image> image;
    Handle<SpriteRenderer> sprite;

    void OnValueChanged(const std::string& value) override;

    // image and sprite default to the components on the action's own node.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        SelectAction::Properties(self, visit);
        visit("Values", self.Values);
        visit.RefOrOwn("image", self.image);
        visit.RefOrOwn("sprite", self.sprite);
    }
};

} // namespace nomlet
