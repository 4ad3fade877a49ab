#pragma once
// Fonts opened with SDL_ttf, one handle per whole pixel size, and a text measurer backed by them so
// that layout and drawing agree. The font file is a setting (the packaged wqy-microhei by default,
// which covers the Chinese texts).

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/Result.h"
#include "engine/ui/TextLayout.h"

namespace nomlet {

class SdlFonts {
public:
    static Result<std::unique_ptr<SdlFonts>> Open(const std::filesystem::path& fontFile);
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // A font of about `size` pixels; nullptr when the file cannot give one.
    TTF_Font* Get(float size, bool bold);

private:
    explicit SdlFonts(std::filesystem::path file) : file_(std::move(file)) {}
    std::filesystem::path file_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
};

class SdlTextMeasurer final : public ITextMeasurer {
public:
    explicit SdlTextMeasurer(SdlFonts& fonts) : fonts_(fonts) {}
    float Advance(char32_t codepoint, float size, const std::string& font, bool bold) const override;
    float LineHeight(float size, const std::string& font) const override;

private:
    SdlFonts& fonts_;
};

} // namespace nomlet
