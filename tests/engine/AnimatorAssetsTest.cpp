/*
 * Checks how AnimatorAssets turns a path such as Animation/A into parsed controller or skeleton
 * data, using the one static source that SetSource installs. Most tests write JSON into a
 * temporary folder and read it back through FolderSource, while one installs a function that
 * returns ready-made documents and another loads the data shipped in the source tree. Because the
 * source is shared by the whole process, it has to be cleared when a test ends.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/AnimatorAssets.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

class AnimatorAssetsTest : public ::testing::Test {
protected:
    // The source outlives the test body, so without this reset a later test would start with it
    // installed, and the check for a missing source relies on starting with none.
    ~AnimatorAssetsTest() override { AnimatorAssets::SetSource(nullptr); }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader opens the file.
        std::ofstream(dir / relative) << text;
    }
    test::TempDir dir;
};

TEST_F(AnimatorAssetsTest, ReadsOnceAndSharesTheParsedData) {
    Write("Animation/A.json", R"({"layers": [{"name": "l", "states": [{"name": "s", "length": 1}]}]})");
    AnimatorAssets::SetSource(AnimatorAssets::FolderSource(dir.path()));
    auto first = AnimatorAssets::Controller("Animation/A");
    ASSERT_TRUE(first.ok()) << first.message();
    // With the file gone, the second request can succeed only from data kept after the first.
    std::filesystem::remove(dir / "Animation/A.json");
    auto second = AnimatorAssets::Controller("Animation/A");
    ASSERT_TRUE(second.ok());
    // Compares addresses, so an equal but separately parsed copy would fail.
    EXPECT_EQ(first->get(), second->get());
}

// The asset layer hands over the document it parsed with the bundle: the text is not read then,
// and a fault in the document is reported as the text's would be, naming the path.
TEST_F(AnimatorAssetsTest, ADocumentTheSourceParsedIsTakenWithoutTheText) {
    auto document = std::make_shared<const nlohmann::json>(
        nlohmann::json::parse(R"({"layers": [{"name": "l", "states": [{"name": "s", "length": 1}]}]})"));
    auto faulty = std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({"layers": 5})"));
    AnimatorAssets::SetSource([&](const std::string& path) -> Result<AnimatorAssets::Data> {
        // The text is invalid on purpose: success for Animation/A proves that the document was
        // used instead.
        return AnimatorAssets::Data{"not JSON at all", path == "Animation/A" ? document : faulty};
    });
    auto controller = AnimatorAssets::Controller("Animation/A");
    ASSERT_TRUE(controller.ok()) << controller.message();
    auto bad = AnimatorAssets::Controller("Animation/B");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.message().find("Animation/B"), std::string::npos) << bad.message();
}

TEST_F(AnimatorAssetsTest, FailuresNameThePathAndWhy) {
    EXPECT_NE(AnimatorAssets::Controller("Animation/A").message().find("no animation source is installed"), std::string::npos);
    Write("Animation/Bad.json", "{");
    AnimatorAssets::SetSource(AnimatorAssets::FolderSource(dir.path()));
    auto bad = AnimatorAssets::Skeleton("Animation/Bad");
    ASSERT_FALSE(bad.ok());
    // The text is a single opening brace, hence byte 1 and one unclosed object.
    EXPECT_EQ(bad.message(), "Animation/Bad: not valid JSON: truncated, the text ends at byte 1 with 1 unclosed array(s) or object(s)");
    auto missing = AnimatorAssets::Controller("Animation/None");
    ASSERT_FALSE(missing.ok());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason open.
    EXPECT_EQ(missing.message().rfind("animation Animation/None: ", 0), 0u) << missing.message();
    EXPECT_NE(AnimatorAssets::Controller("../secret").message().find("leaves the asset folder"), std::string::npos);
    EXPECT_NE(AnimatorAssets::Controller("/etc/passwd").message().find("not a relative asset path"), std::string::npos);
}

TEST(AnimatorShippedDataTest, TheCharactersAnimationAndSkeletonLoad) {
    AnimatorAssets::SetSource(AnimatorAssets::FolderSource(test::SourceDir() / "data"));
    auto controller = AnimatorAssets::Controller("Animation/Actor");
    ASSERT_TRUE(controller.ok()) << controller.message();
    auto skeleton = AnimatorAssets::Skeleton("Animation/ActorSkeleton");
    ASSERT_TRUE(skeleton.ok()) << skeleton.message();
    for (int level = 1; level <= 20; ++level) {
        EXPECT_NE((*skeleton)->FindSkin("lv" + std::to_string(level) + "_tou"), nullptr) << level;
        EXPECT_NE((*skeleton)->FindSkin("lv" + std::to_string(level) + "_shenti"), nullptr) << level;
    }
    // There is no fixture here to clear the source.
    AnimatorAssets::SetSource(nullptr);
}

} // namespace
} // namespace nomlet
