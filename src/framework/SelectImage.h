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

        template <typename Self, typename Visit>
        static void Properties(Self& self, Visit& visit) {
            visit("Key", self.Key);
            visit("Sprite", self.Sprite);
        }
    };
    std::vector<Entry> Values;
    bool nativeSize = false;
    Handle<Image> image;
    Handle<SpriteRenderer> sprite;

    void OnValueChanged(const std::string& value) override;

    // image and sprite default to the components on the action's own node.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        SelectAction::Properties(self, visit);
        visit("Values", self.Values);
        visit("nativeSize", self.nativeSize);
        visit.RefOrOwn("image", self.image);
        visit.RefOrOwn("sprite", self.sprite);
    }
};

} // namespace nomlet
