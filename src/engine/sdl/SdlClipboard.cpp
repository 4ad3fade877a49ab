#include "engine/sdl/SdlClipboard.h"

#include <string>

#include <SDL.h>

namespace nomlet {

Status SdlClipboard::SetText(std::string_view text) {
    // SDL takes a C string: a text with a NUL inside would be cut short without a word.
    if (text.find('\0') != std::string_view::npos) return MakeError("clipboard: the text holds a NUL character");
    const std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) return MakeError(std::string("clipboard: ") + SDL_GetError());
    return Status::Ok();
}

} // namespace nomlet
