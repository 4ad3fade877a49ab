/*
 * Checks how save records become JSON text and how that text is read back. Writing leaves out null
 * and default members unless told otherwise; reading starts from a constructed record, so absent
 * members keep its values. A member of the wrong kind fails the whole read and leaves the record
 * unchanged. The tests run on the real document records, covering optional strings, numbers,
 * dates, lists, fixed arrays and maps with integer keys.
 */
#include "save/JsonFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/PlayerDoc.h"

namespace nomlet {
namespace {

TEST(JsonFieldsTest, NewRecordsLeaveOutNullAndDefaultMembers) {
    // Default numbers and unset strings vanish, but maps and fixed arrays are written even when
    // untouched, as the player and chest records show.
    EXPECT_EQ(WriteRecordJson(GameDocData()), "{}");
    EXPECT_EQ(WriteRecordJson(PlayerDocData()), R"({"HeroLevel":{}})");
    EXPECT_EQ(WriteRecordJson(AchievementDocData()), "{}");
    EXPECT_EQ(WriteRecordJson(ChestDocData()),
              R"({"AdRemainCount":[3,3,3,3],"ChestLv":[1,1,1,1],"ChestOpenCount":[0,0,0,0],)"
              R"("ChestTimeStamp":["0001-01-01T00:00:00","0001-01-01T00:00:00","0001-01-01T00:00:00","0001-01-01T00:00:00"]})");
}

TEST(JsonFieldsTest, WritesSetMembersUnderTheirFieldNames) {
    GameDocData game;
    // An empty string is a set value and is written; only an unset one counts as null.
    game.account = "";
    game.Gold = 12.5;
    game.Diamonds = -3;
    EXPECT_EQ(WriteRecordJson(game), R"({"account":"","Gold":12.5,"Diamonds":-3})");

    AttributeDocData attribute;
    attribute.AutoEat = true;
    // The zero count of item 205 stays in the text: leaving out defaults applies to a record's
    // members, not to entries within a map.
    attribute.EquipCount = {{102, 3}, {205, 0}};
    const std::string text = WriteRecordJson(attribute);
    EXPECT_NE(text.find(R"("AutoEat":true)"), std::string::npos);
    EXPECT_NE(text.find(R"("EquipCount":{"102":3,"205":0})"), std::string::npos);
    EXPECT_EQ(text.find("GuideEat"), std::string::npos);
}

TEST(JsonFieldsTest, SettingsCanKeepDefaultsAndIndent) {
    JsonWriterSettings keep;
    keep.ignoreDefault = false;
    keep.ignoreNull = false;
    // With both filters off, each member appears in a fixed order, and a floating-point zero is
    // written as 0.0 while an integer zero is 0.
    EXPECT_EQ(WriteRecordJson(GameDocData(), keep), R"({"account":null,"AdCoupon":0,"Gold":0.0,"Diamonds":0,"GoldFoodCD":0,"PendingAd":null,"PendingAdConfirmed":false,"UnclaimedGold":0.0,"GoldInFlight":0.0,"GrantedDocs":null})");
    JsonWriterSettings indented;
    indented.indent = 2;
    // Indenting leaves an empty object as {} without a line break.
    EXPECT_EQ(WriteRecordJson(GameDocData(), indented), "{}");
}

TEST(JsonFieldsTest, RoundTripsEveryFieldKind) {
    PlayerDocData player;
    player.account = "u-42";
    // These are the UTF-8 bytes of two Chinese characters, to show that text beyond ASCII
    // survives.
    player.UserName = "\xE5\x90\x83\xE8\xB4\xA7";
    player.HeadIcon = 7;
    player.LoginTime = DateTime(2026, 3, 4, 5, 6, 7, 890, DateTimeKind::Local);
    player.IsFirstRecharge = true;
    player.HeroLevel = {{1, 2}, {-5, 2147483647}};
    PlayerDocData back;
    ASSERT_TRUE(ReadRecordJson(WriteRecordJson(player), back).ok());
    EXPECT_EQ(back.account, player.account);
    EXPECT_EQ(back.UserName, player.UserName);
    // Id was not set, so it was left out of the text and has to come back unset, not as an empty
    // string.
    EXPECT_FALSE(back.Id.has_value());
    EXPECT_EQ(back.HeadIcon, 7);
    EXPECT_EQ(back.LoginTime.Ticks(), player.LoginTime.Ticks());
    EXPECT_EQ(back.LoginTime.Kind(), DateTimeKind::Local);
    EXPECT_TRUE(back.IsFirstRecharge);
    EXPECT_EQ(back.HeroLevel, player.HeroLevel);

    // The comparison is exact, so the text must hold enough digits to restore the same double. 0.1
    // + 0.2 needs 17 digits, and 5e-324 is the smallest positive double.
    for (double gold : {0.1 + 0.2, 1e300, 123456789.123456789, -0.5, 5e-324}) {
        GameDocData game;
        game.Gold = gold;
        GameDocData read;
        ASSERT_TRUE(ReadRecordJson(WriteRecordJson(game), read).ok());
        EXPECT_EQ(read.Gold, gold);
    }
}

// Keys come in the text's order (the parser's is that of their strings, "10" before "9"); the map
// holds them by number, and of two spellings of one number the one read last counts.
TEST(JsonFieldsTest, IntegerKeyedMapsComeOutInNumberOrder) {
    AttributeDocData attribute;
    // "07" and "7" are the same number. In string order "07" comes first, so "7" is read last and
    // its value 4 stays.
    ASSERT_TRUE(ReadRecordJson(R"({"EquipCount":{"9":2,"10":1,"-3":5,"7":4,"07":3}})", attribute).ok());
    EXPECT_EQ(attribute.EquipCount, (IntMap{{-3, 5}, {7, 4}, {9, 2}, {10, 1}}));
    EXPECT_NE(WriteRecordJson(attribute).find(R"("EquipCount":{"-3":5,"7":4,"9":2,"10":1})"), std::string::npos);
    // Changes after reading keep the order too: 8 lands between 7 and 9, and erasing -3 removes
    // the first entry.
    attribute.EquipCount[8] = 6;
    attribute.EquipCount.erase(-3);
    EXPECT_EQ(attribute.EquipCount, (IntMap{{7, 4}, {8, 6}, {9, 2}, {10, 1}}));
    EXPECT_EQ(attribute.EquipCount.count(-3), 0u);
    EXPECT_EQ(attribute.EquipCount.at(8), 6);
}

TEST(JsonFieldsTest, AbsentAndNullMembersKeepConstructedValues) {
    AttributeDocData attribute;
    // Null for a fixed array is treated as absent, an unknown member is skipped, and 3.0 is
    // accepted for an integer because it has no fraction.
    ASSERT_TRUE(ReadRecordJson(R"({"Age":4,"Equipment":null,"Unknown":[1,2],"CurFood":3.0})", attribute).ok());
    EXPECT_EQ(attribute.Age, 4);
    EXPECT_EQ(attribute.CurFood, 3);
    EXPECT_EQ(attribute.Equipment, (AttributeDocData().Equipment));
    EXPECT_EQ(attribute.EquipmentLv, (AttributeDocData().EquipmentLv));

    AchievementDocData achievement;
    achievement.AchievementLevel = std::vector<int32_t>{1, 2};
    ASSERT_TRUE(ReadRecordJson(R"({"AchievementLevel":[4,5,6,7,8,9,10]})", achievement).ok());
    EXPECT_EQ(achievement.AchievementLevel->size(), 7u); // lists keep the length of the text
    ASSERT_TRUE(ReadRecordJson(R"({"AchievementLevel":null})", achievement).ok());
    // An optional list differs from a fixed array here: null unsets it, even though it held seven
    // entries.
    EXPECT_FALSE(achievement.AchievementLevel.has_value());
}

TEST(JsonFieldsTest, WrongKindsFailAndLeaveTheRecordUntouched) {
    // The rows include a fraction, 4294967296, which is 2^32 and too large for 32 bits, and a key
    // that is not a number. In one the bad entry is the eighth and last of a full array, so seven
    // good ones come before it.
    const char* bad[] = {
        R"({"Age":"four"})",
        R"({"Age":2.5})",
        R"({"Age":4294967296})",
        R"({"AutoEat":1})",
        R"({"Equipment":[101,201,"x"]})",
        R"({"Equipment":[101,201,301,401,501,601,701,"x"]})",
        R"({"EquipCount":{"abc":1}})",
        R"({"EquipCount":{"12":"1"}})",
        R"({"EquipCount":[]})",
        R"([1,2])",
        R"({"Age":4)",
        "",
    };
    for (const char* text : bad) {
        AttributeDocData attribute;
        // The value 9 is not the default, so the check after the failed read would notice both an
        // overwritten and a reset record.
        attribute.Age = 9;
        Status status = ReadRecordJson(text, attribute);
        EXPECT_FALSE(status.ok()) << text;
        EXPECT_EQ(attribute.Age, 9) << text;
    }
    ChestDocData chest;
    Status status = ReadRecordJson(R"({"ChestTimeStamp":["2026-01-01T00:00:00","x","y","z"]})", chest);
    ASSERT_FALSE(status.ok());
    // The message names the member, so a damaged save can be traced to its field.
    EXPECT_NE(status.message().find("ChestTimeStamp"), std::string::npos);
}

// Gold past the largest finite amount stays the largest finite amount: in the document, in its
// text and after reading the text back; a value that is no number changes nothing.
TEST(JsonFieldsTest, GoldSaturatesAndNeverReachesTheTextAsNull) {
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Row {
        double first, add;
        double expected;
    };
    // 1e308 + 1e308 overflows a double to infinity, which is stored as the largest finite value.
    // Adding NAN to 5 gives NAN, which is ignored, so the 5 stays.
    for (const Row& row : {Row{1e308, 1e308, kMax}, Row{kMax, kMax, kMax}, Row{-kMax, -kMax, -kMax},
                           Row{5, INFINITY, kMax}, Row{5, NAN, 5}}) {
        GameDoc doc;
        doc.SetGold(row.first);
        doc.SetGold(doc.Gold() + row.add);
        EXPECT_EQ(doc.Gold(), row.expected) << row.first << " + " << row.add;
        const std::string text = doc.Serialize();
        // JSON has no way to write infinity, and a null in its place would lose the amount on
        // reading.
        EXPECT_EQ(text.find("null"), std::string::npos) << text;
        GameDoc back;
        ASSERT_TRUE(back.Deserialize(text).ok()) << text;
        EXPECT_EQ(back.Gold(), row.expected) << text;
    }
    GameDocData overflowing;
    // Assigning the member directly goes around SetGold, so the writer itself has to keep infinity
    // from becoming null.
    overflowing.Gold = INFINITY;
    EXPECT_EQ(WriteRecordJson(overflowing).find("null"), std::string::npos);
}

// A fixed-size array takes the length the text has: missing entries keep the new record's values,
// extra ones are dropped; only a member of the wrong kind fails the document.
TEST(JsonFieldsTest, FixedArraysTakeTheLengthFoundInTheText) {
    struct Row {
        const char* text;
        std::array<int32_t, 8> expected;
    };
    // The array has eight entries. Nine in the text lose the last, 10; two replace only the first
    // two, and the other six stay at 1; an empty list changes nothing.
    const Row rows[] = {
        {R"({"EquipmentLv":[2,3,4,5,6,7,8,9,10]})", {2, 3, 4, 5, 6, 7, 8, 9}},
        {R"({"EquipmentLv":[4,4]})", {4, 4, 1, 1, 1, 1, 1, 1}},
        {R"({"EquipmentLv":[]})", {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Row& row : rows) {
        AttributeDocData data;
        ASSERT_TRUE(ReadRecordJson(row.text, data).ok()) << row.text;
        EXPECT_EQ(data.EquipmentLv, row.expected) << row.text;
    }
    ChestDocData chest;
    // Arrays of dates follow the same rule: one stamp in the text sets the first entry and leaves
    // the second at its default.
    ASSERT_TRUE(ReadRecordJson(R"({"ChestTimeStamp":["2026-01-02T03:04:05"]})", chest).ok());
    EXPECT_EQ(chest.ChestTimeStamp[0].Year(), 2026);
    EXPECT_EQ(chest.ChestTimeStamp[1], DateTime());
    // A short array is accepted, but a wrong entry inside it or a plain number in its place is an
    // error that names the member.
    for (const char* wrongKind : {R"({"EquipmentLv":[1,"x"]})", R"({"EquipmentLv":3})"}) {
        AttributeDocData data;
        Status read = ReadRecordJson(wrongKind, data);
        EXPECT_FALSE(read.ok()) << wrongKind;
        EXPECT_NE(read.message().find("EquipmentLv"), std::string::npos) << read.message();
    }
}

} // namespace
} // namespace nomlet
