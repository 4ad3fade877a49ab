/*
 * Copies the text into memory, replacing the last, and reports success.
 */
#include "engine/NullClipboard.h"

namespace nomlet {

Status NullClipboard::SetText(std::string_view text) {
    text_.assign(text);
    return Status::Ok();
}

} // namespace nomlet
