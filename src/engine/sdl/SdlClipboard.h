#pragma once
// The desktop's clipboard through SDL (the video subsystem must be up: the window front end's).

#include "engine/IClipboard.h"

namespace nomlet {

class SdlClipboard final : public IClipboard {
public:
    Status SetText(std::string_view text) override;
};

} // namespace nomlet
