#pragma once
// Shows one of a list of pictures by a fraction (a food being eaten): Show(p) shows entry
// floor(p / (1 / count)). A fraction outside 0 <= p < 1 has no entry and changes nothing.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/SpriteRenderer.h"

namespace nomlet {

class SpriteList : public Component {
public:
    std::vector<std::string> spriteList;
    Handle<SpriteRenderer> spriteRenderer;

    void Show(float percent);
    // The entry Show would pick, or -1.
    int IndexFor(float percent) const;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("spriteList", self.spriteList);
    }
};

} // namespace nomlet
