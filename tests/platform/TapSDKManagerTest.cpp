// The TapTap adapter over the stand-in platform: the login's outcomes as the login screen gets
// them, the compliance codes as the game clock judges them, and the wait for a callback.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/TaskScope.h"
#include "gameplay/GameManager.h"
#include "platform/StandInTapPlatform.h"
#include "platform/TapSDKManager.h"
#include "protocol/PlatformIdentity.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// 2026-01-01 00:00:00 UTC in milliseconds.
constexpr int64_t kStartMs = 1767225600000;

// A manual clock in a fixed zone with no offset keeps verdicts and identity checks independent of
// the machine's time and zone.
EngineOptions ClockAt(int64_t utcMs) {
    EngineOptions options;
    options.deviceClock = std::make_unique<ManualDeviceClock>(utcMs, TimeZone::Fixed(0));
    return options;
}

// The game clock's verdict on an answer, as the login screen asks for it.
bool Admitted(const protocol::AntiAddictionRes& res) {
    // An answer without the record is still put to the game clock, as nullopt, so the refusal of
    // error answers is the game's own and not decided here.
    if (!res.anti_addiction) return GameManager::CheckAntiAddiction(std::nullopt);
    const protocol::AntiAddictionInfo& info = *res.anti_addiction;
    // The protocol's record and the game's are two types with the same name. The values are passed
    // by position, so this order must follow the game's struct.
    return GameManager::CheckAntiAddiction(
        AntiAddictionInfo{info.id_verified, info.anti_addiction_level, info.restrict_type, info.remain_time, info.description});
}

class TapSDKManagerTest : public ::testing::Test {
protected:
    TapSDKManagerTest() : engine(ClockAt(kStartMs)), tap(dir.path()) {
        TapSDKManager& sdk = TapSDKManager::Instance();
        sdk.SetPlatform(&tap);
        sdk.Init();
    }
    // The destructor's body runs before the members are destroyed, so the manager is torn down
    // while `tap`, to which it was given a pointer, is still there.
    ~TapSDKManagerTest() override { TapSDKManager::Instance().Destroy(); }

    // Runs `task` to its end (at most `frames` frames); nullopt when it is still waiting.
    template <typename T>
    std::optional<T> Run(Task<T> task, int frames = 30) {
        // Shared with the spawned task, because a task that is still waiting when the frames run
        // out stays in `scope` and may write its result after Run has returned.
        auto result = std::make_shared<std::optional<T>>();
        scope.Spawn(LambdaTask([task = std::move(task), result]() mutable -> Task<void> { *result = co_await std::move(task); }));
        // Stops at the first frame with a result. The default of 30 frames is one second of game
        // time.
        for (int i = 0; i < frames && !result->has_value(); ++i) engine.Step(1.0 / 30);
        return *result;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 30);
    }
    std::string Key() { return protocol::ReadPlatformKey(tap.KeyFile()).value(); }

    test::TempDir dir;
    Engine engine;
    StandInTapPlatform tap;
    TaskScope scope;
};

TEST_F(TapSDKManagerTest, LoginOutcomesReachExactlyOneCallback) {
    struct Case {
        const char* next;
        bool succeeds;
        const char* failText;
        const char* logLine;
    } cases[] = {
        {"player_1", true, "", "登录成功，当前用户 ID：player_1"},
        {"cancel", false, "登录取消", "用户取消登录"},
        {"fail", false, "登录失败", "登录失败，出现异常：the stand-in platform was told to fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        ScopedLogCapture log;
        const std::string next = c.next;
        // The answer is set before the login starts, so no dialog has to be clicked.
        if (next == "cancel") tap.NextCancel();
        else if (next == "fail") tap.NextFail();
        else ASSERT_TRUE(tap.NextAccount(next));
        int calls = 0;
        std::string identity, failure;
        TapSDKManager::Instance().Login([&](const std::string& id) { ++calls, identity = id; },
                                        [&](const std::string& text) { ++calls, failure = text; });
        // All five frames run even when the answer comes at once, so that a second callback would
        // be counted too.
        Frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(log.Contains(c.logLine)) << log.Text();
        if (!c.succeeds) {
            EXPECT_EQ(failure, c.failText);
            continue;
        }
        // The login screen gets the platform's signed identity of this account, never the bare
        // union id, and the identity is not logged.
        Result<protocol::PlatformIdentity> verified = protocol::VerifyPlatformIdentity(identity, Key(), kStartMs, {});
        ASSERT_TRUE(verified) << verified.message();
        EXPECT_EQ(verified->unionId, "player_1");
        EXPECT_FALSE(log.Contains(identity));
        EXPECT_EQ(tap.CurrentAccount().value()->unionId, "player_1");
    }
}

TEST_F(TapSDKManagerTest, ComplianceCodesGiveTheGameClocksVerdict) {
    // The two rows with an earlier check show when history matters: 1200 alone is admitted but
    // after 1100 it is refused, while 500 is admitted even after 1050.
    struct Case {
        std::optional<int32_t> earlier; // a check before this one
        int32_t code;
        bool admitted;
        bool errorRecord;   // the answer has an error and no anti_addiction
        bool loggedOut;     // the TapTap account is gone afterwards
    } cases[] = {
        {std::nullopt, 500, true, false, false},
        {std::nullopt, 1050, false, true, false},
        {std::nullopt, 1030, false, true, false},
        {std::nullopt, 1001, false, true, true},
        {std::nullopt, 1000, false, true, true},
        {std::nullopt, 9002, false, true, true},
        {std::nullopt, 1100, false, false, false},
        {std::nullopt, 1200, true, false, false},
        {1100, 1200, false, false, false},
        {1050, 500, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "earlier " << c.earlier.value_or(0) << ", code " << c.code);
        TapSDKManager::Instance().Destroy(); // each row starts with a fresh process's outcome
        TapSDKManager& sdk = TapSDKManager::Instance();
        // Destroy has ended the fixture's setup, so the platform is set again, and before Init, as
        // in the constructor.
        sdk.SetPlatform(&tap);
        sdk.Init();
        ASSERT_TRUE(tap.NextAccount("player_1"));
        // This checks only that the task finished: Run gives an optional, which is true when it
        // holds a value, whatever that value is.
        ASSERT_TRUE(Run(sdk._Login()));
        if (c.earlier) {
            tap.NextComplianceCode(*c.earlier);
            ASSERT_TRUE(Run(sdk.AntiAddictionStatus()));
            // An earlier code that logs the account out, as 1001 does, would make the next check
            // log in first; this prepares that login's answer.
            if (!tap.CurrentAccount().value()) {
                ASSERT_TRUE(tap.NextAccount("player_1"));
            }
        }
        // Capturing starts after the earlier check, so the result line looked for below can only
        // come from the check under test.
        ScopedLogCapture log;
        tap.NextComplianceCode(c.code);
        std::optional<protocol::AntiAddictionRes> res = Run(sdk.AntiAddictionStatus());
        ASSERT_TRUE(res);
        EXPECT_EQ(tap.LastComplianceUser(), "player_1");
        EXPECT_TRUE(log.Contains("TapTapCompliance Result: " + std::to_string(c.code))) << log.Text();
        EXPECT_EQ(Admitted(*res), c.admitted);
        EXPECT_EQ(res->error.has_value(), c.errorRecord);
        // Together with the line above: an answer carries either an error or the anti_addiction
        // record, not both and not neither.
        EXPECT_EQ(res->anti_addiction.has_value(), !c.errorRecord);
        if (c.code == 500) {
            EXPECT_TRUE(res->anti_addiction->id_verified);
        }
        // The outer value() opens the Result; the optional inside it is empty when no account is
        // logged in.
        EXPECT_EQ(!tap.CurrentAccount().value().has_value(), c.loggedOut);
    }
}

TEST_F(TapSDKManagerTest, TheCheckWaitsForTheCallbackWithoutATimeLimit) {
    TapSDKManager& sdk = TapSDKManager::Instance();
    ASSERT_TRUE(tap.NextAccount("player_1"));
    ASSERT_TRUE(Run(sdk._Login()));
    tap.HoldCompliance();
    // Shared for the same reason as in Run: the held task may still be waiting when a failed
    // ASSERT leaves this function.
    auto answer = std::make_shared<std::optional<protocol::AntiAddictionRes>>();
    scope.Spawn(LambdaTask([&sdk, answer]() -> Task<void> { *answer = co_await sdk.AntiAddictionStatus(); }));
    // 1800 frames of 1/30 second are a full minute of game time.
    Frames(30 * 60);
    EXPECT_FALSE(answer->has_value());
    EXPECT_TRUE(sdk.isCheckAntiAddiction);
    // With a check already waiting, the code answers that check; in the other tests it is set
    // before the check starts.
    tap.NextComplianceCode(500);
    Frames(2);
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE(Admitted(**answer));
    EXPECT_FALSE(sdk.isCheckAntiAddiction);
}

TEST_F(TapSDKManagerTest, WithoutAnAccountTheCheckLogsInFirstAndACancelRefuses) {
    TapSDKManager& sdk = TapSDKManager::Instance();
    ASSERT_TRUE(tap.NextAccount("player_2"));
    std::optional<protocol::AntiAddictionRes> admitted = Run(sdk.AntiAddictionStatus());
    ASSERT_TRUE(admitted);
    EXPECT_TRUE(Admitted(*admitted));
    EXPECT_EQ(tap.LastComplianceUser(), "player_2");

    sdk.LogOut();
    // Taken before the cancelled login, to show that the check ends there and never starts a
    // compliance check without an account.
    const int starts = tap.ComplianceStarts();
    tap.NextCancel();
    std::optional<protocol::AntiAddictionRes> refused = Run(sdk.AntiAddictionStatus());
    ASSERT_TRUE(refused);
    ASSERT_TRUE(refused->anti_addiction);
    // The cancelled login is answered with a record whose restrict_type is -1, and the game clock
    // refuses that.
    EXPECT_EQ(refused->anti_addiction->restrict_type, -1);
    EXPECT_FALSE(Admitted(*refused));
    EXPECT_EQ(tap.ComplianceStarts(), starts);
}

TEST_F(TapSDKManagerTest, ACallbackDuringPlayOnlyChangesTheNextOutcome) {
    TapSDKManager& sdk = TapSDKManager::Instance();
    ASSERT_TRUE(tap.NextAccount("player_1"));
    ASSERT_TRUE(Run(sdk._Login()));
    // No check is waiting here and no frame is stepped, so checkResult has to change within the
    // call itself: 1 after 1100, then -1 after 1001, which also logs the account out.
    tap.ReportCompliance(1100);
    EXPECT_EQ(sdk.checkResult, 1);
    tap.ReportCompliance(1001);
    EXPECT_EQ(sdk.checkResult, -1);
    EXPECT_FALSE(tap.CurrentAccount().value().has_value());
}

TEST(TapSDKManagerSettingsTest, ClientSettingsMustHaveTheirFormAndABadOneChangesNothing) {
    TapSDKManager& sdk = TapSDKManager::Instance();
    // The accepted form: a client id of 18 lower-case letters and a token of 40 letters and
    // digits.
    Settings good(nlohmann::json::parse(R"({"tap":{"clientId":"abcdefghijklmnopqr","clientToken":"0123456789abcdefghijABCDEFGHIJ0123456789"}})"));
    ASSERT_TRUE(sdk.ApplySettings(good));
    // The rows are a client id in capitals, one that is too short, a token of the right length
    // that ends in '!', and a number in place of a text.
    for (const char* bad : {R"({"tap":{"clientId":"ABCDEFGHIJKLMNOPQR"}})", R"({"tap":{"clientId":"abc"}})",
                            R"({"tap":{"clientToken":"0123456789abcdefghijABCDEFGHIJ012345678!"}})", R"({"tap":{"clientId":5}})"}) {
        SCOPED_TRACE(bad);
        Status applied = sdk.ApplySettings(Settings(nlohmann::json::parse(bad)));
        ASSERT_FALSE(applied);
        // This is a piece of the refused token: the message may say what is wrong, but must not
        // repeat the token, since messages end up in logs.
        EXPECT_EQ(applied.message().find("ABCDEFGHIJ012345678"), std::string::npos);
    }
    sdk.Destroy();
}

} // namespace
} // namespace nomlet
