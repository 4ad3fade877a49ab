/*
 * Decides which font file a text uses. Resolve handles a font from the font data and falls back to
 * ChineseTextFont when it names no file; that method prefers the configured file, then the
 * packaged font, then the fallbacks in order. The configured path is one process-wide value, so
 * Configure or SetChineseFont has to run before the first look-up it should affect.
 */
#include "services/FontPaths.h"

#include <array>

#include "engine/Settings.h"

namespace nomlet {

namespace {
// An empty path means that nothing is configured.
std::filesystem::path& Configured() {
    static std::filesystem::path file;
    return file;
}

// Tried in order after the packaged default: other Chinese fonts Debian ships.
constexpr std::array<std::string_view, 3> kFallbacks = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};
} // namespace

void FontPaths::Configure(const Settings& settings) {
    if (!settings.Has(kSettingKey)) return;
    // A value that cannot be read as text is ignored and leaves the earlier choice in place.
    if (Result<std::string> file = settings.GetString(kSettingKey); file.ok()) SetChineseFont(file.value());
}

void FontPaths::SetChineseFont(std::filesystem::path file) { Configured() = std::move(file); }

Result<std::filesystem::path> FontPaths::ChineseTextFont() {
    // With an error code, is_regular_file reports a failed check as false and does not throw, so
    // an unreadable path counts as absent.
    std::error_code ec;
    if (!Configured().empty()) {
        if (std::filesystem::is_regular_file(Configured(), ec)) return Configured();
        // A configured file that is absent is an error and does not fall through to the installed
        // fonts, so a wrong setting shows up at once.
        return MakeError("the font " + Configured().string() + " (setting " + std::string(kSettingKey) + ") does not exist");
    }
    // Collects the paths for the final error message, in the order they are checked.
    std::string tried(kPackagedChineseFont);
    if (std::filesystem::is_regular_file(std::filesystem::path(kPackagedChineseFont), ec)) {
        return std::filesystem::path(kPackagedChineseFont);
    }
    for (std::string_view fallback : kFallbacks) {
        if (std::filesystem::is_regular_file(std::filesystem::path(fallback), ec)) return std::filesystem::path(fallback);
        tried += ", " + std::string(fallback);
    }
    return MakeError("no Chinese text font is installed (tried " + tried + "; install fonts-wqy-microhei or set " +
                     std::string(kSettingKey) + ")");
}

Result<std::filesystem::path> FontPaths::Resolve(const FontAsset& font, const std::filesystem::path& resourcesRoot) {
    if (font.file.empty()) return ChineseTextFont();
    // An absolute path is used as it is; "fonts/a.ttf" becomes resourcesRoot/"fonts/a.ttf".
    const std::filesystem::path file = font.file.is_absolute() ? font.file : resourcesRoot / font.file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return MakeError("font " + font.name + ": the file " + file.string() + " does not exist");
    }
    return file;
}

} // namespace nomlet
