/*
 * Opens one font file at whole pixel sizes on demand and measures text with the handles that also
 * draw it. Open starts SDL_ttf and opens one size at once, so an unusable file fails there; Get
 * rounds the size and opens a font on the first request for a size and boldness. The measurer
 * takes its numbers from Get and estimates them when no font comes back.
 */
#include "engine/sdl/SdlFonts.h"

#include <algorithm>
#include <cmath>

namespace nomlet {

namespace {
// Rounded to the nearest pixel within 4 to 400, so 23.6 and 24.2 share the 24 pixel handle.
int PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 4, 400); }
} // namespace

Result<std::unique_ptr<SdlFonts>> SdlFonts::Open(const std::filesystem::path& fontFile) {
    if (!TTF_WasInit() && TTF_Init() != 0) return MakeError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    std::error_code ec;
    if (!std::filesystem::exists(fontFile, ec)) return MakeError("font file " + fontFile.string() + " does not exist");
    std::unique_ptr<SdlFonts> fonts(new SdlFonts(fontFile));
    if (!fonts->Get(36, false)) return MakeError("cannot open font " + fontFile.string() + ": " + TTF_GetError());
    return fonts;
}

SdlFonts::~SdlFonts() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* SdlFonts::Get(float size, bool bold) {
    const auto key = std::make_pair(PixelSize(size), bold);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file_.c_str(), key.first);
    // A failure is not stored, so the next request tries again.
    if (!font) return nullptr;
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    open_[key] = font;
    return font;
}

float SdlTextMeasurer::Advance(char32_t codepoint, float size, const std::string&, bool bold) const {
    TTF_Font* font = fonts_.Get(size, bold);
    int advance = 0;
    if (!font || TTF_GlyphMetrics32(font, static_cast<Uint32>(codepoint), nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        return IsWideCodepoint(codepoint) ? size : size * 0.5f;
    }
    return static_cast<float>(advance);
}

float SdlTextMeasurer::LineHeight(float size, const std::string&) const {
    TTF_Font* font = fonts_.Get(size, false);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : size * 1.2f;
}

} // namespace nomlet
