#pragma once
// Swaps the picture of its node's image and sprite renderer: every entry whose Key equals the
// value, in order, sets its Sprite (and, with nativeSize, the image's native size).

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/SelectAction.h"

namespace nomlet {

class SelectImage : public SelectAction {
public:
    struct Entry {
        std::string Key;
        std::string Sprite;
    };
    std::vector<Entry> Values;
    bool nativeSize = false;
    Handle<Image> image;
    Handle<SpriteRenderer> sprite;

    void OnValueChanged(const std::string& value) override;

    // image and sprite default to the components on the action's own node.
    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;
};

} // namespace nomlet
