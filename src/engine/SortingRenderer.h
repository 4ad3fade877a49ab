#pragma once
// The base of things drawn outside the UI's widgets (sprites of the game scene, skeletal
// animations, particles): a sorting order among them, and this renderer's own material
// properties (colours by property name, "_Black", "_BlinkColor"), so that one instance can flash
// without touching others that share its look. A window sets the sorting order of every such
// renderer in its layout to its canvas order when it opens. It belongs to the engine core, which
// draws skeletal animations through it; the UI toolkit's SpriteRenderer is another.
//
// The properties a renderer draws: "_Color" tints the picture; "_Black" (skeletons) and
// "_BlinkColor" (sprites) add their colour over it, weighted by their alpha.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"

namespace nomlet {

// Per-instance overrides of material properties.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, Color value) {
        for (auto& [key, color] : colors_) {
            if (key == name) {
                color = value;
                return;
            }
        }
        colors_.emplace_back(std::string(name), value);
    }
    std::optional<Color> GetColor(std::string_view name) const {
        for (const auto& [key, color] : colors_) {
            if (key == name) return color;
        }
        return std::nullopt;
    }
    void SetFloat(std::string_view name, float value) { SetColor(name, {value, value, value, value}); }
    std::optional<float> GetFloat(std::string_view name) const {
        auto c = GetColor(name);
        return c ? std::optional<float>(c->r) : std::nullopt;
    }
    bool Empty() const { return colors_.empty(); }

private:
    std::vector<std::pair<std::string, Color>> colors_;
};

class SortingRenderer : public Component {
public:
    SortingRenderer() { MarkCounted(Counted::SortingRenderer); }

    int sortingOrder = 0;

    // Replaces this renderer's overrides with `block`'s.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { properties_ = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return properties_; }

private:
    MaterialPropertyBlock properties_;
};

} // namespace nomlet
