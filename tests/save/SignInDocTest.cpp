/*
 * Tests the sign-in document alone, without an engine or save files: one test moves a manual clock
 * over midnight, the other calls OnNewDay directly.
 */
#include "save/SignInDoc.h"

#include <gtest/gtest.h>

#include "SaveTestSupport.h"

namespace nomlet {
namespace {

TEST(SignInDocTest, SignInIsTodayByCalendarDateOnly) {
    test::ManualSaveClock clock(DateTime(2026, 1, 1, 23, 59, 0, 0, DateTimeKind::Local));
    SignInDoc doc;
    EXPECT_FALSE(doc.IsSignInToday());
    doc.SignIn();
    EXPECT_EQ(doc.Index(), 1);
    EXPECT_TRUE(doc.IsSignInToday());
    // Only two minutes pass, but 23:59 to 00:01 crosses midnight and so counts as another day.
    clock.Set(DateTime(2026, 1, 2, 0, 1, 0, 0, DateTimeKind::Local));
    EXPECT_FALSE(doc.IsSignInToday());

    doc.ClaimDailyGold();
    doc.ClaimDailyGold();
    EXPECT_EQ(doc.DailyGoldClaimCount(), 2);
    EXPECT_EQ(doc.ClaimDailyGoldTimeStamp(), DateTime(2026, 1, 2, 0, 1, 0));
}

TEST(SignInDocTest, NewDayWrapsAFinishedCycleAndResetsGoldClaims) {
    struct Row {
        int index;
        int after;
    };
    // The expected values match index modulo 7: 7 gives 0, 8 gives 1, while 3 and 0 stay.
    for (Row row : {Row{7, 0}, Row{3, 3}, Row{0, 0}, Row{8, 1}}) {
        SignInDoc doc;
        doc.Data.Index = row.index;
        doc.SetDailyGoldClaimCount(4);
        doc.Serialize();
        doc.OnNewDay();
        EXPECT_EQ(doc.Index(), row.after) << row.index;
        EXPECT_EQ(doc.DailyGoldClaimCount(), 0);
        EXPECT_TRUE(doc.IsNeedSave());
    }
}

} // namespace
} // namespace nomlet
