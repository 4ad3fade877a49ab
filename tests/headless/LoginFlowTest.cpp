// The game behind its login screen against a real korvixd on loopback: a guest login, two devices
// on one account, a backend that goes away mid-session, a session revoked on the server, and the
// log of all of it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "headless/HeadlessGame.h"
#include "online/KorvixProxy.h"
#include "protocol/PlatformIdentity.h"
#include "save/GameDoc.h"
#include "save/SaveCipher.h"
#include "save/SaveStore.h"
#include "support/LoopbackKorvix.h"
#include "support/ShippedGameOptions.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

class LoginFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(protocol::CreatePlatformKeyFile(platformKeyFile));
        auto key = protocol::ReadPlatformKey(platformKeyFile);
        ASSERT_TRUE(key);
        korvixd = std::make_unique<test::LoopbackKorvix>(dir.path() / "korvixd", *key);
        ASSERT_TRUE(korvixd->Start());
        // The server logs from its own threads.
        Log::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            log += std::string(line) + "\n";
        });
    }
    void TearDown() override {
        game.reset();
        Log::SetSink({});
    }

    // A device: its own data folder, pointed at the test's korvixd; the device clock is the
    // system's (the platform's identities carry real times).
    void StartDevice(const std::string& name) {
        game.reset();
        GameOptions options = test::ShippedGameOptions();
        options.dataDir = dir.path() / name;
        options.log = true;
        options.login = LoginMode::Screen;
        options.settingOverrides = korvixd->GameSettings();
        options.settingOverrides.emplace_back("tap.standIn.keyFile", platformKeyFile.string());
        options.settingOverrides.emplace_back("backend.maxAttempts", "2");
        out.str("");
        err.str("");
        game = std::make_unique<HeadlessGame>(options, out, err);
        ASSERT_TRUE(game->Start()) << err.str();
    }
    Status Run(const std::string& script) {
        std::istringstream in(script);
        return game->RunScript(in);
    }
    nlohmann::json Account() const { return game->Account(); }
    // The decrypted text of a save document of a device (empty when there is none).
    std::string LocalText(const fs::path& docDir, std::string_view key) const {
        auto settings = Settings::Load(test::SourceDir() / "settings/nomlet.json");
        auto cipher = SaveCipher::Create(*settings->GetString("save.aesKey"), *settings->GetString("save.aesIv"));
        SaveStore store(docDir, *cipher);
        auto text = store.ReadText(key);
        return text ? *text : std::string();
    }
    std::string CloudText(const std::string& uid, std::string_view key) {
        auto entry = korvixd->Store().GetEntry(uid, key);
        return entry && *entry ? (*entry)->value : std::string();
    }
    double Gold(const std::string& text) const { return nlohmann::json::parse(text).value("Gold", 0.0); }

    test::TempDir dir;
    fs::path platformKeyFile = dir.path() / "platform-key.json";
    std::unique_ptr<test::LoopbackKorvix> korvixd;
    std::ostringstream out, err;
    std::unique_ptr<HeadlessGame> game;
    std::string Logged() {
        std::lock_guard lock(logMutex);
        return log;
    }
    std::mutex logMutex;
    std::string log;
};

TEST_F(LoginFlowTest, AGuestLoginEntersTheGameAndTheDocumentsReachTheCloud) {
    StartDevice("phone");
    EXPECT_EQ(Account()["login"], "choosing");
    // A game command before the login is refused, and changes nothing.
    EXPECT_FALSE(Run("tap eat"));
    ASSERT_TRUE(Run("login guest\ncheat gold 1234\nsync")) << err.str();
    const std::string uid = Account()["uid"];
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(Account()["login"], "in-game");
    EXPECT_EQ(Gold(CloudText(uid, "Game")), 1234);
    EXPECT_EQ(CloudText(uid, "Game"), LocalText(dir.path() / "phone/Doc", "Game"));
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "phone" / KorvixProxy::kLoginFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // The next start restores the login without a button.
    StartDevice("phone");
    EXPECT_EQ(Account()["login"], "in-game");
    EXPECT_EQ(Account()["uid"], uid);
    // Nothing secret in the log: no session token, no key.
    auto stored = ReadWholeFile(dir.path() / "phone" / KorvixProxy::kLoginFileName);
    ASSERT_TRUE(stored);
    const std::string token = nlohmann::json::parse(*stored)["user"]["session"]["session_token"];
    EXPECT_EQ(Logged().find(token), std::string::npos);
    EXPECT_EQ(Logged().find(test::LoopbackKorvix::kKey.keySecret), std::string::npos);
    EXPECT_NE(Logged().find("KX>>>>>>"), std::string::npos);
}

TEST_F(LoginFlowTest, TwoDevicesOnOneAccountTheNewerGenerationWinsAndTheOtherIsKept) {
    // The tablet plays first, a little.
    StartDevice("tablet");
    ASSERT_TRUE(Run("login platform tap_player_one\ncheat gold 10\nsync")) << err.str();
    const std::string uid = Account()["uid"];
    ASSERT_TRUE(game->Quit());
    // Then the phone, on the same account, a lot more: its generation is the newer one.
    StartDevice("phone");
    ASSERT_TRUE(Run("login platform tap_player_one\ncheat gold 500\nwait 2\ncheat gold 500\nwait 2\ncheat diamond 7\nsync")) << err.str();
    ASSERT_EQ(Account()["uid"], uid);
    const std::string phoneGame = LocalText(dir.path() / "phone/Doc", "Game");
    ASSERT_TRUE(game->Quit());
    // The tablet comes back: the cloud's copy wins, the tablet's own is kept in its backup folder.
    const std::string tabletGame = LocalText(dir.path() / "tablet/Doc", "Game");
    StartDevice("tablet");
    EXPECT_EQ(Account()["login"], "in-game");
    EXPECT_EQ(GameDoc::Doc().Gold(), Gold(phoneGame));
    EXPECT_EQ(GameDoc::Doc().Diamonds(), 7);
    ASSERT_TRUE(game->Quit());
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir.path() / "tablet/Backup")) {
        if (entry.path().filename().string().find("older-than-cloud") == std::string::npos) continue;
        kept = LocalText(entry.path(), "Game") == tabletGame;
    }
    EXPECT_TRUE(kept) << "the tablet's copy is not in its backup folder";
    EXPECT_EQ(Gold(tabletGame), 10);
}

TEST_F(LoginFlowTest, ABackendThatGoesAwayMidSessionLosesNothingAndIsCaughtUpWhenBack) {
    StartDevice("phone");
    ASSERT_TRUE(Run("login guest\nsync")) << err.str();
    const std::string uid = Account()["uid"];
    korvixd->Stop();
    // The game plays on; the uploads fail and wait, each pause longer.
    ASSERT_TRUE(Run("cheat gold 777\nwait 30"));
    EXPECT_EQ(Account()["offline"], true);
    EXPECT_NE(Logged().find("next upload in 1 s"), std::string::npos);
    EXPECT_NE(Logged().find("next upload in 2 s"), std::string::npos);
    EXPECT_NE(Gold(CloudText(uid, "Game")), 777);
    ASSERT_TRUE(korvixd->Start());
    ASSERT_TRUE(Run("wait 40"));
    EXPECT_EQ(Account()["offline"], false);
    EXPECT_EQ(Gold(CloudText(uid, "Game")), 777);
    EXPECT_EQ(CloudText(uid, "Game"), LocalText(dir.path() / "phone/Doc", "Game"));
}

TEST_F(LoginFlowTest, NoBackendAtAllPlaysOnThisDeviceAndSaysSoOnce) {
    korvixd->Stop();
    StartDevice("phone");
    ASSERT_TRUE(Run("login guest\ncheat gold 5"));
    EXPECT_EQ(Account()["login"], "in-game");
    EXPECT_EQ(GameDoc::Doc().Gold(), 5);
    size_t notices = 0;
    for (size_t at = Logged().find("playing on this device"); at != std::string::npos; at = Logged().find("playing on this device", at + 1)) ++notices;
    EXPECT_EQ(notices, 1u);
}

TEST_F(LoginFlowTest, ASessionRevokedOnTheServerSendsTheGameBackToTheLoginScreen) {
    StartDevice("phone");
    ASSERT_TRUE(Run("login guest\ncheat gold 50\nsync")) << err.str();
    const std::string uid = Account()["uid"];
    ASSERT_TRUE(korvixd->Store().DeleteAccount(uid));
    ASSERT_TRUE(Run("cheat gold 60\nsync"));
    // The next command finds the login gone: the login screen waits for a choice again.
    ASSERT_TRUE(Run("account"));
    EXPECT_EQ(Account()["login"], "choosing");
    EXPECT_EQ(Account()["storedLogin"], false);
    // The game played since is still on the device.
    EXPECT_EQ(Gold(LocalText(dir.path() / "phone/Doc", "Game")), 110);
}

TEST_F(LoginFlowTest, ADocumentDamagedOnTheDeviceTakesTheCloudCopy) {
    StartDevice("phone");
    ASSERT_TRUE(Run("login guest\ncheat gold 321\nsync")) << err.str();
    ASSERT_TRUE(game->Quit());
    game.reset();
    // The file no longer decrypts: the next start sets it aside and marks it for the cloud copy.
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "phone/Doc/Game", "not a save file"));
    StartDevice("phone");
    EXPECT_EQ(Account()["login"], "in-game");
    EXPECT_EQ(GameDoc::Doc().Gold(), 321);
    EXPECT_FALSE(fs::exists(dir.path() / "phone/Doc/damaged/Game.take-cloud"));
}

TEST_F(LoginFlowTest, APlatformThatRefusesPlayLeavesThePlayerOnTheLoginScreen) {
    StartDevice("phone");
    ASSERT_TRUE(Run("platform compliance 1050\nlogin platform tap_minor"));
    EXPECT_EQ(Account()["login"], "blocked");
    EXPECT_FALSE(Run("tap eat"));
}

} // namespace
} // namespace nomlet
