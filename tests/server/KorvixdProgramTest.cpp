// The korvixd program's settings and admin commands.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/Settings.h"
#include "protocol/PlatformIdentity.h"
#include "server/ServerConfig.h"
#include "server/sqlite/SqliteStore.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

namespace nomlet::server {
namespace {

// Parses the text under the label "test" and passes the settings to ReadKorvixConfig. An error
// from either step comes back as the result, so a refusal can be checked without knowing which
// step raised it. With no env given, a lookup that finds nothing stands in, so Parse is not handed
// an empty function.
Result<KorvixConfig> ConfigOf(const char* json, Settings::EnvLookup env = {}) {
    Result<Settings> settings = Settings::Parse(json, "test", env ? env : [](const std::string&) { return std::optional<std::string>(); });
    if (!settings) return settings.error();
    return ReadKorvixConfig(*settings);
}

TEST(KorvixdSettingsTest, DefaultsOverridesAndRefusals) {
    Result<KorvixConfig> defaults = ConfigOf("{}");
    ASSERT_TRUE(defaults) << defaults.message();
    EXPECT_EQ(defaults->server.port, 8080);
    EXPECT_EQ(defaults->server.window.maxSkewMs, 300000);
    EXPECT_EQ(defaults->store.kind, "sqlite");
    // With no dataDir set, the keys file lies under a relative directory, so its place depends on
    // where the program is run.
    EXPECT_EQ(defaults->keysFile, std::filesystem::path("korvixd-data") / "signing-keys.json");

    // The port is given twice, 9000 in the JSON and 9100 through NOMLET_SERVER_PORT, to show which
    // source is stronger.
    Result<KorvixConfig> set = ConfigOf(
        R"({"server":{"port":9000,"signatureWindowSeconds":60,"rate":{"account":{"perSecond":5,"burst":7}},"store":{"groupCommit":false},"replayGuard":"store"}})",
        [](const std::string& name) { return name == "NOMLET_SERVER_PORT" ? std::optional<std::string>("9100") : std::nullopt; });
    ASSERT_TRUE(set) << set.message();
    EXPECT_EQ(set->server.port, 9100); // the environment wins
    // The setting counts seconds and the field milliseconds: 60 becomes 60000, just as the default
    // of 300000 stands for 300 seconds.
    EXPECT_EQ(set->server.window.maxSkewMs, 60000);
    EXPECT_EQ(set->server.perAccount.burst, 7);
    EXPECT_FALSE(set->store.runner.groupCommit);
    EXPECT_TRUE(set->server.replayInStore);
    EXPECT_FALSE(defaults->server.replayInStore);

    // Each text breaks one rule: a port above 65535, no threads, an unknown store kind, postgres
    // with nothing but its kind, a port of the wrong type, and an unknown replay guard. The
    // message must hold "server.", so that it points to the setting at fault.
    for (const char* bad : {R"({"server":{"port":70000}})", R"({"server":{"threads":0}})", R"({"server":{"store":{"kind":"mysql"}}})",
                            R"({"server":{"store":{"kind":"postgres"}}})", R"({"server":{"port":"eighty"}})", R"({"server":{"replayGuard":"disk"}})"}) {
        Result<KorvixConfig> refused = ConfigOf(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_NE(refused.message().find("server."), std::string::npos) << refused.message();
    }
}

TEST(KorvixdSettingsTest, AKeysFileIsReadWithClearErrorsThatNeverQuoteASecret) {
    nomlet::test::TempDir dir;
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before ReadSigningKeys opens the file. Opening truncates, so each call replaces the former
    // text.
    const auto write = [&](const std::string& text) {
        std::ofstream(dir / "keys.json") << text;
        return ReadSigningKeys(dir / "keys.json");
    };
    Result<std::vector<protocol::SigningKey>> keys = write(R"([{"appId":"A","keyId":"k1","keySecret":"s1"},{"appId":"A","keyId":"k2","keySecret":"s2"}])");
    ASSERT_TRUE(keys) << keys.message();
    // Two keys may share an appId as long as their keyIds differ.
    EXPECT_EQ(keys->size(), 2u);
    // Refused are an empty list, a key without its secret, the same appId and keyId twice, an
    // object in place of the list, and nested arrays. Both secrets begin with "hunter", so one
    // search finds either of them in a message.
    for (const char* bad : {"[]", R"([{"appId":"A","keyId":"k1"}])", R"([{"appId":"A","keyId":"k","keySecret":"hunter2"},{"appId":"A","keyId":"k","keySecret":"hunter3"}])",
                            R"({"keySecret":"hunter2"})", "[[[[[[[[1]]]]]]]]"}) {
        Result<std::vector<protocol::SigningKey>> refused = write(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.message().find("hunter"), std::string::npos) << refused.message();
    }
    EXPECT_FALSE(ReadSigningKeys(dir / "missing.json"));
}

TEST(KorvixdAdminTest, CommandsChangeTheStoreAndRotationKeepsSecretsInTheKeysFile) {
    nomlet::test::TempDir dir;
    const std::string settings = (dir / "korvixd.json").string();
    // The data directory does not exist yet; the first admin command has to make it along with the
    // keys file.
    std::ofstream(settings) << R"({"log":{"enabled":false},"server":{"dataDir":")" << (dir / "data").string() << R"("}})";
    // Every call is a run of the program by itself, so a later command sees only what an earlier
    // one left on disk.
    const auto admin = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", settings, "admin"});
        return nomlet::test::RunTool(NOMLET_KORVIXD, args);
    };
    nomlet::test::ToolRun rotated = admin({"rotate-key", "--app-id", "NOMLETTESTAPP001"});
    ASSERT_EQ(rotated.exitCode, 0) << rotated.err;
    Result<std::vector<protocol::SigningKey>> keys = ReadSigningKeys(dir / "data" / "signing-keys.json");
    ASSERT_TRUE(keys) << keys.message();
    ASSERT_EQ(keys->size(), 1u);
    // The output names the new key by its id, while the secret has to be fetched from the keys
    // file.
    EXPECT_NE(rotated.out.find((*keys)[0].keyId), std::string::npos);
    EXPECT_EQ(rotated.out.find((*keys)[0].keySecret), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat((dir / "data" / "signing-keys.json").c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(admin({"rotate-key", "--app-id", "NOMLETTESTAPP001"}).exitCode, 0);
    EXPECT_EQ(ReadSigningKeys(dir / "data" / "signing-keys.json")->size(), 2u); // the old key stays until retired
    EXPECT_EQ(admin({"rotate-key", "--retire", (*keys)[0].keyId}).exitCode, 0);
    // Once the first key is retired, another must stand at index 0. An emptied list would make
    // at() throw and fail the test.
    EXPECT_EQ(ReadSigningKeys(dir / "data" / "signing-keys.json")->at(0).keyId == (*keys)[0].keyId, false);
    EXPECT_NE(admin({"rotate-key", "--retire", "no-such-key"}).exitCode, 0);

    ASSERT_EQ(admin({"gift-card", "--code", "HELLO", "--quota", "3"}).exitCode, 0);
    nomlet::test::ToolRun twice = admin({"gift-card", "--code", "HELLO"});
    EXPECT_NE(twice.exitCode, 0);
    EXPECT_NE(twice.err.find("exists"), std::string::npos) << twice.err;
    ASSERT_EQ(admin({"message", "--id", "welcome", "--subject", "Hi", "--body", "Welcome"}).exitCode, 0);
    std::string uid;
    {
        // Opens the database the admin commands wrote to. The enclosing block closes this store
        // before the next command opens the same file.
        Result<std::unique_ptr<SqlStore>> store = SqliteStore::Open(dir / "data" / "korvixd.db");
        ASSERT_TRUE(store) << store.message();
        uid = (*store)->FindOrCreateAccount({"device", "d", ""}, 1)->uid;
        // The account is created after the message was posted and still receives it.
        EXPECT_EQ((*store)->MessagesFor(uid, INT64_MAX / 2)->size(), 1u);
        // The refused second gift-card command has left the first card in place to be claimed.
        ASSERT_TRUE((*store)->ClaimGiftCard("HELLO", uid, 1).ok());
    }
    ASSERT_EQ(admin({"play-status", "--uid", uid, "--restrict", "1", "--remain", "600"}).exitCode, 0);
    nomlet::test::ToolRun listed = admin({"accounts"});
    // The space after the uid keeps it from matching as the beginning of a longer one.
    EXPECT_NE(listed.out.find(uid + " "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("links=device"), std::string::npos) << listed.out;
    ASSERT_EQ(admin({"deactivate", "--uid", uid}).exitCode, 0);
    // A deactivated account leaves the listing, and deactivating it again is an error.
    EXPECT_EQ(admin({"accounts"}).out.find(uid), std::string::npos);
    EXPECT_NE(admin({"deactivate", "--uid", uid}).exitCode, 0);
}

TEST(KorvixdAdminTest, ThePlatformKeyFileIsMadeOnceAndLoadedForPlatformLogins) {
    nomlet::test::TempDir dir;
    const std::string settings = (dir / "korvixd.json").string();
    std::ofstream(settings) << R"({"log":{"enabled":false},"server":{"dataDir":")" << (dir / "data").string()
                            << R"(","platformIdentityMaxAgeSeconds":120}})";
    Result<Settings> read = Settings::Load(settings);
    ASSERT_TRUE(read) << read.message();
    Result<KorvixConfig> config = ReadKorvixConfig(*read);
    ASSERT_TRUE(config) << config.message();
    EXPECT_EQ(config->platformKeyFile, dir / "data" / "platform-key.json");
    EXPECT_EQ(config->server.identityWindow.maxAgeMs, 120000);
    // No file yet: platform logins are refused, the server still starts.
    ASSERT_TRUE(LoadPlatformKey(*config));
    EXPECT_TRUE(config->server.platformKey.empty());

    nomlet::test::ToolRun made = nomlet::test::RunTool(NOMLET_KORVIXD, {"--settings", settings, "admin", "platform-key"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find("made"), std::string::npos) << made.out;
    struct stat info {};
    ASSERT_EQ(stat(config->platformKeyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The same config is loaded again: the earlier call left platformKey empty, and this one fills
    // it from the new file.
    ASSERT_TRUE(LoadPlatformKey(*config));
    // A copy, because later calls to LoadPlatformKey write to the config again and the old value
    // is needed for comparison.
    const std::string key = config->server.platformKey;
    EXPECT_EQ(key, protocol::ReadPlatformKey(config->platformKeyFile).value());
    EXPECT_EQ(made.out.find(key), std::string::npos);
    // A second run keeps the key.
    nomlet::test::ToolRun again = nomlet::test::RunTool(NOMLET_KORVIXD, {"--settings", settings, "admin", "platform-key"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ASSERT_TRUE(LoadPlatformKey(*config));
    EXPECT_EQ(config->server.platformKey, key);
    // A damaged file is an error, not a silent refusal of every platform login.
    std::ofstream(config->platformKeyFile, std::ios::trunc) << "{";
    EXPECT_FALSE(LoadPlatformKey(*config));
    // Both are refused while the settings are read, before a key file is touched: an age of 5
    // seconds, where 120 passed above, and a path that is a number.
    for (const char* bad : {R"({"server":{"platformIdentityMaxAgeSeconds":5}})", R"({"server":{"platformKeyFile":7}})"}) {
        EXPECT_FALSE(ConfigOf(bad)) << bad;
    }
}

} // namespace
} // namespace nomlet::server
