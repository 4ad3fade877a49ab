/*
 * Builds small bundle manifests and checks what comes out: the dependency lists, the JSON round
 * trip, and the reason given when a manifest is refused. The last test fixes the naming rule by
 * itself, through IsSafeBundleName, with names on both sides of it.
 */
#include <gtest/gtest.h>

#include "services/BundleManifest.h"

namespace nomlet {
namespace {

TEST(BundleManifestTest, DependenciesAreTransitiveInManifestOrderAndSurviveCycles) {
    Result<BundleManifest> manifest = BundleManifest::Make({{"audio", {}},
                                                            {"prefab/ui", {"sprite/equipicon", "font"}},
                                                            {"font", {}},
                                                            {"sprite/equipicon", {"audio", "prefab/ui"}}});
    ASSERT_TRUE(manifest.ok()) << manifest.message();
    // From prefab/ui the walk reaches sprite/equipicon and font, then audio, then prefab/ui again,
    // where it must stop; the start itself is left out of the result.
    EXPECT_EQ(manifest->GetAllDependencies("prefab/ui"), (std::vector<std::string>{"audio", "font", "sprite/equipicon"}));
    EXPECT_TRUE(manifest->GetAllDependencies("audio").empty());
    EXPECT_TRUE(manifest->GetAllDependencies("missing").empty());

    Result<BundleManifest> again = BundleManifest::Parse(manifest->ToJson());
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(again->GetAllAssetBundles(), manifest->GetAllAssetBundles());
    // Comparing the text also covers the dependencies, which the name list above does not.
    EXPECT_EQ(again->ToJson(), manifest->ToJson());
}

TEST(BundleManifestTest, BadManifestsAreRefusedWithTheReason) {
    // Apart from the first, the short texts are valid JSON that breaks a rule, such as a
    // dependency on "b" with no entry of that name.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "manifest: "},
        {"[]", "\"bundles\" array"},
        {R"({"bundles":[{"name":"a"},{"name":"a"}]})", "listed twice"},
        {R"({"bundles":[{"name":"a","dependencies":["b"]}]})", "does not list"},
        {R"({"bundles":[{"name":"../etc"}]})", "invalid name"},
        {R"({"bundles":[{"name":"/abs"}]})", "invalid name"},
        {R"({"bundles":[{"dependencies":[]}]})", "has no name"},
        {R"({"version":2,"bundles":[]})", "unsupported version"},
        {R"({"bundles":[{"name":"a","dependencies":)" "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]" "}]}",
         "nested deeper than 64"},
    };
    for (const auto& [json, expected] : cases) {
        Result<BundleManifest> manifest = BundleManifest::Parse(json);
        ASSERT_FALSE(manifest.ok()) << json;
        EXPECT_NE(manifest.message().find(expected), std::string::npos) << json << " -> " << manifest.message();
    }
}

TEST(BundleManifestTest, SafeBundleNamesAreRelativePathsWithoutDotParts) {
    for (const char* good : {"audio", "gen/cfgdata", "prefab/ui/chest", "AssetBundles", "a-b_c.d"}) {
        EXPECT_TRUE(IsSafeBundleName(good)) << good;
    }
    // Refused are empty parts ("a//b", "a/"), parts that are dots, and backslashes, spaces and
    // colons; a dot inside a part, as in "a-b_c.d", is fine.
    for (const char* bad : {"", "/a", "a/", "a//b", "..", "a/../b", "./a", "a\\b", "a b", "a:b"}) {
        EXPECT_FALSE(IsSafeBundleName(bad)) << bad;
    }
}

} // namespace
} // namespace nomlet
