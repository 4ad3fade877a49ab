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
    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;
};

} // namespace nomlet
