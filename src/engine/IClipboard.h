#pragma once
// The system clipboard, behind the engine: the window front end puts text on the desktop's
// clipboard; headless runs and tests keep it in memory (NullClipboard).

#include <string_view>

#include "engine/Result.h"

namespace nomlet {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's content with `text`.
    [[nodiscard]] virtual Status SetText(std::string_view text) = 0;
};

} // namespace nomlet
