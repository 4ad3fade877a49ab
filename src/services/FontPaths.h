#pragma once
// Where the font files of the texts are. The texts are Chinese; the default font is the packaged
// WenQuanYi Micro Hei, and the setting "fonts.chinese" (or its environment override
// NOMLET_FONTS_CHINESE) points elsewhere. This is the one place that knows the path. Main thread.

#include <filesystem>
#include <string_view>

#include "engine/Result.h"
#include "services/TMPFontData.h"

namespace nomlet {

class Settings;

class FontPaths {
public:
    FontPaths() = delete;

    static constexpr std::string_view kSettingKey = "fonts.chinese";
    static constexpr std::string_view kPackagedChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // Takes "fonts.chinese" from the settings when it is there.
    static void Configure(const Settings& settings);
    static void SetChineseFont(std::filesystem::path file); // empty: back to the default
    // The configured file (which must exist), else the packaged font or another common CJK
    // font that is installed; an error naming what was tried when there is none.
    static Result<std::filesystem::path> ChineseTextFont();
    // The file of a font of the font data: no file means the Chinese text font above; a relative
    // file lies below the built-in resources.
    static Result<std::filesystem::path> Resolve(const FontAsset& font, const std::filesystem::path& resourcesRoot);
};

} // namespace nomlet
