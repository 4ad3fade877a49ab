#pragma once
// Recolours the text and image of its node: for every i with Key[i] equal to the value, in order,
// both take Value[i] (so the last match wins). A value no key matches changes nothing.

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/SelectAction.h"

namespace nomlet {

class SelectColor : public SelectAction {
public:
    std::vector<std::string> Key;
    std::vector<Color> Value; // parallel to Key
    Handle<nomlet::Text> Text;
    Handle<nomlet::Image> Image;

    void OnValueChanged(const std::string& value) override;

    // Text and Image default to the components on the action's own node.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        SelectAction::Properties(self, visit);
        visit("Key", self.Key);
        visit("Value", self.Value);
        visit.RefOrOwn("Text", self.Text);
        visit.RefOrOwn("Image", self.Image);
        visit.Require("Value", self.Key.size() == self.Value.size(), "needs one colour per key");
    }
};

} // namespace nomlet
