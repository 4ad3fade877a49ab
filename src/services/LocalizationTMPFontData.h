#pragma once
// The fonts of every language and how they stand for the fonts the screens were authored with.
// Kept as the built-in resource "LocalizationTMPFontData" (JSON):
//   {"DevLang": "ChineseSimplified",
//    "language": [{"title": "zh",
//                  "fontAssets": [{"name": "wqy-microhei", "file": "", "faceIndex": 0}],
//                  "fontMats": [{"name": "wqy-microhei-default", "shader": "UI/Default"}]}]}
// A font without a file is the system's Chinese text font (FontPaths). Owned by the font tool for
// the whole run.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "services/LanguageType.h"
#include "services/TMPFontData.h"

namespace nomlet {

class LocalizationTMPFontData {
public:
    static constexpr std::string_view kAssetName = "LocalizationTMPFontData";

    LanguageType DevLang = LanguageType::ChineseSimplified;
    std::vector<TMPFontData> language;

    // Reads the asset's JSON; Init is not called.
    static Result<LocalizationTMPFontData> Parse(std::string_view json);

    // Builds the look-up maps. Two languages with one title, two authoring fonts (or materials)
    // with one name, or an authoring language without an entry are errors in the asset; the order
    // maps are then left empty.
    Status Init();

    const TMPFontData* GetLanguage(std::string_view lang) const;
    int32_t GetDevFontOrder(std::string_view fontName) const; // -1 when not an authoring font
    int32_t GetDevMatOrder(std::string_view matName) const;   // -1 when not an authoring material

private:
    std::map<std::string, int32_t, std::less<>> devLangFontOrder;
    std::map<std::string, int32_t, std::less<>> devLangMatOrder;
    std::map<std::string, size_t, std::less<>> langDict; // title -> index into `language`
};

} // namespace nomlet
