/*
 * Checks that a localized picture shows the texture of the current language. LocalizationRawImage
 * turns its resName into a resource path with the language in it, loads that texture and puts the
 * path into the Image on the same object. The fixture supplies one Chinese logo in a temporary
 * resource root, and a language refresh makes a shown picture load again.
 */
#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/ui/Image.h"
#include "services/AssetManager.h"
#include "services/Localization.h"
#include "services/LocalizationComponents.h"
#include "services/LocalizationRawImage.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

class LocalizationRawImageTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterLocalizationComponents();
        AssetManager::Reset();
        std::filesystem::create_directories(resources / "Texture/zh");
        // The content only has to be recognisable, as the test compares bytes. The sprite name is
        // this path below the root without its extension: "Texture/zh/logo".
        ASSERT_TRUE(WriteFileAtomically(resources / "Texture/zh/logo.svg", "<svg id='logo'/>", FileMode::Shared).ok());
        AssetManager::SetResourcesRoot(resources.path());
    }
    void TearDown() override { AssetManager::Reset(); }

    // resName is pasted into the JSON as it is, so it must not contain quotes or backslashes.
    LocalizationRawImage* Picture(const std::string& resName) {
        Result<Prefab> prefab = Prefab::Parse(
            R"({"name": "Logo", "components": [{"type": "Image"}, {"type": "LocalizationRawImage", "resName": ")" +
                resName + "\"}]}",
            "test");
        EXPECT_TRUE(prefab.ok()) << prefab.message();
        Result<GameObject*> object = prefab->Instantiate();
        EXPECT_TRUE(object.ok()) << object.message();
        return object.value()->GetComponent<LocalizationRawImage>();
    }
    Image* ImageOf(LocalizationRawImage* picture) { return picture->gameObject().GetComponent<Image>(); }

    test::TempDir resources;
    Engine engine;
};

TEST_F(LocalizationRawImageTest, ShowsTheBuiltInTextureOfTheCurrentLanguage) {
    LocalizationRawImage* picture = Picture("logo");
    EXPECT_EQ(ImageOf(picture)->sprite, "Texture/zh/logo");
    ASSERT_TRUE(picture->texture());
    EXPECT_EQ(picture->texture()->Bytes(), "<svg id='logo'/>");
}

TEST_F(LocalizationRawImageTest, AMissingPictureLogsAndShowsNone) {
    ScopedLogCapture log;
    LocalizationRawImage* picture = Picture("banner");
    EXPECT_EQ(ImageOf(picture)->sprite, "");
    EXPECT_TRUE(log.Contains("找不到资源：Texture/zh/banner")) << log.Text();
}

TEST_F(LocalizationRawImageTest, OnlyAShownPictureFollowsALanguageChange) {
    LocalizationRawImage* picture = Picture("logo");
    // With the file gone, a reload becomes visible: a picture that loads again ends up with no
    // sprite, and one that ignores the refresh keeps the old path.
    std::filesystem::remove(resources / "Texture/zh/logo.svg");
    ScopedLogCapture log;
    picture->gameObject().SetActive(false);
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(ImageOf(picture)->sprite, "Texture/zh/logo");
    picture->gameObject().SetActive(true);
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(ImageOf(picture)->sprite, "");
}

} // namespace
} // namespace nomlet
