#pragma once
// The clipboard of headless runs and tests: it keeps the last text put on it.

#include <string>

#include "engine/IClipboard.h"

namespace nomlet {

class NullClipboard final : public IClipboard {
public:
    Status SetText(std::string_view text) override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace nomlet
