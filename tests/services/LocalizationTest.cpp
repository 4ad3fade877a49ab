/*
 * Checks text look-ups, ISO language names and the refresh event. Look-ups read the tables that
 * UseTexts hands to ConfigManager, and both that class and Localization keep static state, which
 * TearDown resets.
 */
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"
#include "services/Localization.h"

namespace nomlet {
namespace {

class LocalizationTest : public testing::Test, public EventListener {
public:
    // Public because a TEST_F body belongs to a derived class, which may not form a pointer to a
    // protected member through the base's name.
    void Count() { ++refreshes; }

protected:
    void SetUp() override { Localization::Reset(); }
    void TearDown() override {
        // Without this the tables of one test would still be there for the test that looks up a
        // key before loading.
        ConfigManager::Reset();
        Localization::Reset();
    }
    int refreshes = 0;
};

TEST_F(LocalizationTest, GetLocalStringGivesTheTextOfTheKey) {
    test::UseTexts({{"daily_gold", "每日金币 {0}"}, {"shop_diamond", "钻石"}});
    EXPECT_EQ(Localization::GetLocalString("daily_gold"), "每日金币 {0}");
    EXPECT_EQ(Localization::GetLocalString("shop_diamond"), "钻石");
}

TEST_F(LocalizationTest, AMissingKeyShowsTheKeyAndIsLoggedOnce) {
    test::UseTexts({{"daily_gold", "每日金币"}});
    ScopedLogCapture log;
    EXPECT_EQ(Localization::GetLocalString("cacha_time"), "cacha_time");
    EXPECT_EQ(Localization::GetLocalString("cacha_time"), "cacha_time");
    EXPECT_EQ(Localization::GetLocalString(""), "");
    // Three look-ups give two lines: the repeated key is logged once, and the empty key counts as
    // a key of its own.
    EXPECT_EQ(log.Text(), "GetLocalString: the localization table has no key \"cacha_time\"\n"
                          "GetLocalString: the localization table has no key \"\"\n");
}

TEST_F(LocalizationTest, ALookUpBeforeTheTablesAreLoadedShowsTheKey) {
    ScopedLogCapture log;
    EXPECT_EQ(Localization::GetLocalString("daily_gold"), "daily_gold");
    EXPECT_TRUE(log.Contains("before the tables were loaded")) << log.Text();
}

TEST_F(LocalizationTest, IsoNamesCoverTheNineLanguagesAndNothingElse) {
    // The last two values lie just outside the range 0 to 8 and give an empty name.
    const std::pair<int, const char*> cases[] = {{0, "en"}, {1, "zh"}, {2, "zh-tw"}, {3, "ja"}, {4, "ko"}, {5, "de"},
                                                 {6, "fr"}, {7, "pt"}, {8, "it"}, {9, ""},   {-1, ""}};
    for (const auto& [value, iso] : cases) EXPECT_EQ(Localization::GetLanguageISOName(value), iso) << value;
    EXPECT_EQ(Localization::GetLanguageISOName(Localization::CurrentLanguage()), "zh");
}

TEST_F(LocalizationTest, InvokeRefreshLanguageAnnouncesRefreshLanguage) {
    auto handler = EventHandler<>::Of<&LocalizationTest::Count>(this);
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshLanguage, handler, true);
    Localization::InvokeRefreshLanguage();
    // The same handler with false is unregistered, so the second announcement leaves the count at
    // 1.
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshLanguage, handler, false);
    Localization::InvokeRefreshLanguage();
    EXPECT_EQ(refreshes, 1);
}

} // namespace
} // namespace nomlet
