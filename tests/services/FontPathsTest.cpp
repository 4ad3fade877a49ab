/*
 * Checks how FontPaths turns settings and font data into a font file on disk. The Chinese font
 * comes from the fonts.chinese setting or from SetChineseFont, with a packaged font as default,
 * while fonts of the font data resolve against a resource root. The chosen font is static state,
 * which the fixture clears after each test.
 */
#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "engine/Settings.h"
#include "services/FontPaths.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

class FontPathsTest : public testing::Test {
protected:
    void TearDown() override { FontPaths::SetChineseFont({}); }
    test::TempDir dir;
};

TEST_F(FontPathsTest, TheSettingNamesTheChineseFont) {
    const auto font = dir / "custom.ttc";
    ASSERT_TRUE(WriteFileAtomically(font, "ttcf", FileMode::Shared).ok());
    FontPaths::Configure(Settings(nlohmann::json{{"fonts", {{"chinese", font.string()}}}}));
    Result<std::filesystem::path> resolved = FontPaths::ChineseTextFont();
    ASSERT_TRUE(resolved.ok()) << resolved.message();
    EXPECT_EQ(resolved.value(), font);

    // The error must name the setting key, so that whoever reads it knows which value to correct.
    FontPaths::SetChineseFont(dir / "missing.ttc");
    Result<std::filesystem::path> missing = FontPaths::ChineseTextFont();
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("fonts.chinese"), std::string::npos) << missing.message();
}

TEST_F(FontPathsTest, WithoutTheSettingThePackagedFontIsTheDefault) {
    FontPaths::Configure(Settings(nlohmann::json::object()));
    Result<std::filesystem::path> resolved = FontPaths::ChineseTextFont();
    // The outcome depends on the machine. Where the packaged file is absent, a failure must name
    // the package to install, and a font found some other way is accepted unchecked.
    if (std::filesystem::exists(std::string(FontPaths::kPackagedChineseFont))) {
        ASSERT_TRUE(resolved.ok()) << resolved.message();
        EXPECT_EQ(resolved.value(), std::string(FontPaths::kPackagedChineseFont));
    } else if (!resolved.ok()) {
        EXPECT_NE(resolved.message().find("fonts-wqy-microhei"), std::string::npos) << resolved.message();
    }
}

TEST_F(FontPathsTest, FontsOfTheFontDataResolveBelowTheResources) {
    std::filesystem::create_directories(dir / "Font");
    ASSERT_TRUE(WriteFileAtomically(dir / "Font/title.ttf", "ttf", FileMode::Shared).ok());
    Result<std::filesystem::path> title = FontPaths::Resolve({"title", "Font/title.ttf", 0}, dir.path());
    ASSERT_TRUE(title.ok()) << title.message();
    EXPECT_EQ(title.value(), dir / "Font/title.ttf");
    EXPECT_FALSE(FontPaths::Resolve({"gone", "Font/gone.ttf", 0}, dir.path()).ok());
    FontPaths::SetChineseFont(dir / "Font/title.ttf");
    // An entry with no file of its own falls back to the Chinese font, here title.ttf.
    EXPECT_EQ(FontPaths::Resolve({"body", "", 0}, dir.path()).value(), dir / "Font/title.ttf");
}

} // namespace
} // namespace nomlet
