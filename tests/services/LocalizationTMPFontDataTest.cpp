/*
 * Checks the font data that maps fonts and materials between languages. Parse reads the JSON and
 * reports malformed input, then Init checks the content and numbers the fonts and materials of the
 * authoring language, DevLang. Those numbers are what GetDevFontOrder and GetDevMatOrder return,
 * with -1 for a name that has none.
 */
#include <gtest/gtest.h>

#include "services/LocalizationTMPFontData.h"

namespace nomlet {
namespace {

constexpr const char* kTwoLanguages = R"({
  "DevLang": "ChineseSimplified",
  "language": [
    {"title": "zh", "fontAssets": [{"name": "wqy-microhei"}, {"name": "title-zh", "file": "Font/title.ttf"}],
     "fontMats": [{"name": "UI/Default", "shader": "UI/Default"}]},
    {"title": "en", "fontAssets": [{"name": "body-en"}, {"name": "title-en", "faceIndex": 1}],
     "fontMats": [{"name": "UI/Default", "shader": "UI/Default"}]}
  ]
})";

TEST(LocalizationTMPFontDataTest, InitOrdersTheAuthoringFontsAndMaterials) {
    Result<LocalizationTMPFontData> data = LocalizationTMPFontData::Parse(kTwoLanguages);
    ASSERT_TRUE(data.ok()) << data.message();
    ASSERT_TRUE(data->Init().ok());
    EXPECT_EQ(data->DevLang, LanguageType::ChineseSimplified);
    EXPECT_EQ(data->GetDevFontOrder("wqy-microhei"), 0);
    EXPECT_EQ(data->GetDevFontOrder("title-zh"), 1);
    // The font is in the data, but under "en". Only the fonts of the authoring language, here
    // "zh", are numbered.
    EXPECT_EQ(data->GetDevFontOrder("body-en"), -1); // not an authoring font
    EXPECT_EQ(data->GetDevMatOrder("UI/Default"), 0);
    EXPECT_EQ(data->GetDevMatOrder("Outline"), -1);
    ASSERT_TRUE(data->GetLanguage("en"));
    EXPECT_EQ(data->GetLanguage("en")->fontAssets[1].faceIndex, 1);
    EXPECT_EQ(data->GetLanguage("zh")->fontAssets[1].file, "Font/title.ttf");
    EXPECT_EQ(data->GetLanguage("ja"), nullptr);
}

TEST(LocalizationTMPFontDataTest, ErrorsInTheAssetFailInit) {
    // All of these are valid JSON that Parse accepts, so the errors must come from Init. The cases
    // without DevLang expect "zh" to be the authoring language, and in the last one DevLang 3
    // means "ja", which the list does not have.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"language": [{"title": "zh"}, {"title": "zh"}]})", "two languages titled \"zh\""},
        {R"({"language": [{"title": "zh", "fontAssets": [{"name": "a"}, {"name": "a"}]}]})", "two authoring fonts"},
        {R"({"language": [{"title": "zh", "fontMats": [{"name": "m"}, {"name": "m"}]}]})", "two authoring materials"},
        {R"({"DevLang": 3, "language": [{"title": "zh", "fontAssets": [{"name": "a"}]}]})", "authoring language \"ja\""},
    };
    for (const auto& [json, expected] : cases) {
        Result<LocalizationTMPFontData> data = LocalizationTMPFontData::Parse(json);
        ASSERT_TRUE(data.ok()) << data.message();
        Status init = data->Init();
        ASSERT_FALSE(init.ok()) << json;
        EXPECT_NE(init.message().find(expected), std::string::npos) << init.message();
        // A failed Init must not leave a partial numbering: two of the cases do have a font "a",
        // and it still has no order.
        EXPECT_EQ(data->GetDevFontOrder("a"), -1) << json;
    }
}

TEST(LocalizationTMPFontDataTest, MalformedJsonIsAClearError) {
    // One case each for broken syntax, an unknown language name and a title of the wrong type.
    for (const char* bad : {"{", R"({"DevLang": "Klingon"})", R"({"language": [{"title": 5}]})"}) {
        Result<LocalizationTMPFontData> data = LocalizationTMPFontData::Parse(bad);
        ASSERT_FALSE(data.ok()) << bad;
        // rfind from position 0 can match only at the start, so this tests that the message begins
        // with the prefix.
        EXPECT_EQ(data.message().rfind("LocalizationTMPFontData: ", 0), 0u) << data.message();
    }
}

} // namespace
} // namespace nomlet
