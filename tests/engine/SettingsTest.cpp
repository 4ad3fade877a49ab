/*
 * Checks how settings are parsed from JSON, overridden from the environment, validated and
 * described. The environment comes in as a lookup function, so the tests pass a fake one and do
 * not depend on the variables of the machine they run on.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

Settings::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    // The map is captured by value, so the lookup keeps working after this function returns. An
    // empty optional means the variable is not set, which differs from one set to empty text.
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SettingsTest, EnvironmentOverridesFileValuesWithTheFileKind) {
    // The key backend.port is looked up as NOMLET_BACKEND_PORT: a prefix, upper case, and
    // underscores for dots. The variable holds the text "8080", yet GetInt can read it because the
    // file's own value, 80, is a number.
    auto settings = Settings::Parse(R"({"backend":{"baseUrl":"http://127.0.0.1:1","port":80}})", "test",
                                    FakeEnv({{"NOMLET_BACKEND_BASEURL", "http://127.0.0.1:9"}, {"NOMLET_BACKEND_PORT", "8080"}}));
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->GetString("backend.baseUrl").value(), "http://127.0.0.1:9");
    EXPECT_EQ(settings->GetInt("backend.port").value(), 8080);
}

TEST(SettingsTest, MissingOrMalformedSettingIsNamedInTheError) {
    auto settings = Settings::Parse(R"({"save":{"aesKey":5}})", "test", FakeEnv({}));
    ASSERT_TRUE(settings.ok());
    // One call must report both problems, the number where a string belongs and the absent key,
    // and not stop at the first.
    Status status = settings->Require({"save.aesKey", "save.aesIv"});
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("save.aesKey must be a string"), std::string::npos);
    EXPECT_NE(status.message().find("save.aesIv is missing"), std::string::npos);
    EXPECT_FALSE(Settings::Parse("{not json", "broken.json", FakeEnv({})).ok());
}

TEST(SettingsTest, DescribeNeverShowsSecrets) {
    auto settings = Settings::Parse(R"({"save":{"aesKey":"k-123","aesIv":"iv-456"},"backend":{"keySecret":"s-789","baseUrl":"http://x"}})",
                                    "test", FakeEnv({}));
    ASSERT_TRUE(settings.ok());
    std::string text = settings->Describe();
    for (const char* secret : {"k-123", "iv-456", "s-789"}) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_NE(text.find("http://x"), std::string::npos);
}

TEST(SettingsTest, ShippedDevelopmentSettingsHoldTheRequiredKeys) {
    // This reads the real file from the source tree. With an empty environment, no override can
    // stand in for a key the file lacks.
    auto settings = Settings::Load(test::SourceDir() / "settings" / "nomlet.json", FakeEnv({}));
    ASSERT_TRUE(settings.ok()) << settings.message();
    EXPECT_TRUE(settings->Require({"save.aesKey", "save.aesIv"}).ok());
}

} // namespace
} // namespace nomlet
