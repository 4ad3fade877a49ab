/*
 * Checks the player document's coupon event, its dirty flag and its exact text form.
 */
#include "save/PlayerDoc.h"

#include <gtest/gtest.h>

#include "EventSpy.h"

namespace nomlet {
namespace {

TEST(PlayerDocTest, CouponsAnnounceRefreshAfterMarkingDirty) {
    PlayerDoc doc;
    test::EventSpy events;
    doc.SetCoupons(4);
    EXPECT_EQ(doc.Coupons(), 4);
    EXPECT_TRUE(doc.IsNeedSave());
    EXPECT_EQ(events.refreshAdCoupon, 1);
    // Another setter must leave the event count at 1.
    doc.SetHeadIcon(3);
    EXPECT_EQ(events.refreshAdCoupon, 1);
}

TEST(PlayerDocTest, KeepsUnusedFieldsThroughATextRoundTrip) {
    PlayerDoc doc;
    const std::string text =
        R"({"account":"u-9","Id":"x","UserName":"Nom","HeadIcon":2,"Coupons":1,"LoginTime":"2026-01-01T10:00:00",)"
        R"("IsFirstEnterLevel":true,"IsFirstRecharge":true,"IsRechargeReceive":true,"HeroLevel":{"3":4},)"
        R"("QuitTime":"2026-01-01T11:00:00Z"})";
    ASSERT_TRUE(doc.Deserialize(text).ok());
    // Loading is not a change, so the document starts out with nothing to save.
    EXPECT_FALSE(doc.IsNeedSave());
    EXPECT_EQ(doc.player_uid(), "u-9");
    EXPECT_EQ(doc.Serialize(), text);
    doc.OnNewDay();
    EXPECT_TRUE(doc.IsNeedSave());
    doc.Clear();
    // Cleared fields drop out of the text, but the hero map is still written when empty.
    EXPECT_EQ(doc.Serialize(), R"({"HeroLevel":{}})");
}

} // namespace
} // namespace nomlet
