// The WeChat adapter over the stand-in Android side: what Init tells the app and how each login
// outcome reaches the callbacks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "platform/StandInAndroidBridge.h"
#include "platform/WXSDKManager.h"

namespace nomlet {
namespace {

class WXSDKManagerTest : public ::testing::Test {
protected:
    // Only sets the app's values and the bridge. Init is left to the first Login, which the first
    // test relies on.
    WXSDKManagerTest() {
        WXSDKManager& wx = WXSDKManager::Instance();
        // EXPECT, because ASSERT cannot be used in a constructor. The accepted values are "wx"
        // with 16 lower-case hex digits and a secret of 32 hex digits.
        EXPECT_TRUE(wx.ApplySettings(Settings(nlohmann::json::parse(
            R"({"wechat":{"appId":"wx0123456789abcdef","secret":"0123456789ABCDEF0123456789abcdef"}})"))));
        wx.SetBridge(&bridge);
    }
    // Runs before `bridge` is destroyed, so the manager is torn down while the bridge it was given
    // still exists.
    ~WXSDKManagerTest() override { WXSDKManager::Instance().Destroy(); }

    Engine engine;
    StandInAndroidBridge bridge;
};

TEST_F(WXSDKManagerTest, TheFirstLoginRegistersTheAppAndNamesThisObjectAsTheReceiver) {
    WXSDKManager& wx = WXSDKManager::Instance();
    wx.Login(nullptr, nullptr);
    // Of the four calls regWx must be the first and Login the last: the app has to know the
    // receiver and its function before a login can answer.
    ASSERT_EQ(bridge.Calls().size(), 4u);
    EXPECT_EQ(bridge.Calls()[0].method, "regWx");
    EXPECT_EQ(bridge.Calls()[0].args, std::vector<std::string>{"wx0123456789abcdef"});
    EXPECT_EQ(bridge.Receiver(), wx.gameObject().name());
    EXPECT_EQ(bridge.Function(), "OnLoginResult");
    EXPECT_EQ(bridge.Calls()[3].method, "Login");
    // Later logins only ask the activity.
    wx.Login(nullptr, nullptr);
    EXPECT_EQ(bridge.Calls().size(), 5u);
    EXPECT_EQ(bridge.Calls()[4].method, "Login");
}

TEST_F(WXSDKManagerTest, EachOutcomeReachesOneCallback) {
    struct Case {
        const char* code;
        const char* failText; // null: success with the code
    } cases[] = {{"cancel", "Cancel"}, {"denied", "Denied"}, {"unsupport", "UnSupported"}, {"071abcDEF", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int successes = 0, failures = 0;
        std::string text;
        WXSDKManager::Instance().Login([&](const std::string& code) { ++successes, text = code; },
                                       [&](const std::string& error) { ++failures, text = error; });
        // Deliver calls back before it returns, so no engine frame is needed before the checks.
        ASSERT_TRUE(bridge.Deliver(c.code));
        // "cancel" must give one failure with the text "Cancel", and "071abcDEF" one success with
        // the code itself.
        EXPECT_EQ(successes, c.failText ? 0 : 1);
        EXPECT_EQ(failures, c.failText ? 1 : 0);
        EXPECT_EQ(text, c.failText ? c.failText : c.code);
    }
    // Absent callbacks are skipped.
    WXSDKManager::Instance().Login(nullptr, nullptr);
    EXPECT_TRUE(bridge.Deliver("denied"));
}

TEST_F(WXSDKManagerTest, SettingsInTheWrongFormAreRefusedAndChangeNothing) {
    WXSDKManager& wx = WXSDKManager::Instance();
    // Hex digits in capitals, a wrong prefix, and a secret that is too short.
    for (const char* bad : {R"({"wechat":{"appId":"wx0123456789ABCDEF"}})", R"({"wechat":{"appId":"xx0123456789abcdef"}})",
                            R"({"wechat":{"secret":"0123"}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(wx.ApplySettings(Settings(nlohmann::json::parse(bad))));
    }
    // Still the id from the fixture's constructor, after three refusals.
    EXPECT_EQ(wx.APPID, "wx0123456789abcdef");
}

} // namespace
} // namespace nomlet
