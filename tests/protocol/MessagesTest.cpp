// Every message record: a full record survives a trip through its JSON text, and the bodies the
// game sends have exactly the members the backend expects.

#include <gtest/gtest.h>

#include "protocol/AntiAddictionRes.h"
#include "protocol/GetLeaderboardRes.h"
#include "protocol/GiftCardReq.h"
#include "protocol/LoginReq.h"
#include "protocol/LoginRes.h"
#include "protocol/MessageJson.h"
#include "protocol/ProfileReq.h"
#include "protocol/PushLeaderboardRes.h"
#include "protocol/StorageRes.h"
#include "protocol/SystemMessageRes.h"

namespace nomlet::protocol {
namespace {

// A record with every field set (so that no member is left out as a default).
template <typename T>
T Full();

// T appears only in the return type, so each specialization names its record there and callers
// write Full<T>(). The general template has no body: a record in AllMessages without a
// specialization compiles but does not link.
template <>
LoginDeviceReq Full() {
    // Filled by position, as are the other records returned in braces: a member added in the
    // middle of the struct moves the values after it.
    return {ChannelDevice{"dev-1"}, "dev-1", "c", "o", "i", "s"};
}
template <>
LoginReq Full() {
    LoginReq req;
    req.anonymity = ChannelAnonymity{"local"};
    req.facebook = ChannelFacebook{"fb-token", "fb-id", 1767225600000};
    req.google = ChannelGoogle{"g-token"};
    req.apple = ChannelApple{"a-id", "a-code", "a-token"};
    req.wechat = ChannelWeChat{"w-code"};
    req.cuid = "c";
    req.segment_id = "s";
    req.custom_config_id = "cc";
    return req;
}
// Only the platform differs, so lists of accounts can be told apart by it.
SocialAccountInfo FullSocial(const char* platform) { return {platform, "tok", "id", "open", 1767225600123}; }
template <>
LoginRes Full() {
    LoginRes res;
    res.kx_auth = KxAuthInfo{"kx-token", 1767225600999};
    UserInfo user;
    user.phone = PhoneInfo{"+86 100"};
    user.session = SessionInfo{"session-abc"};
    user.uid = "u-1";
    user.cuid = "cu";
    user.email = "e@example.invalid";
    user.create_time = 1767225600000;
    user.is_new_user = true;
    // Text outside ASCII has to survive the trip as well.
    user.name = "食客";
    user.social_accounts = {FullSocial("taptap"), FullSocial("wechat")};
    res.user = user;
    res.social_account = FullSocial("taptap");
    return res;
}
template <>
StorageRes Full() {
    StorageRes res;
    // Set before `storages`, whose first entry is a copy of it. The content is itself JSON held in
    // a text, so its quotes have to be escaped on the way out and restored on the way in.
    res.storage = StorageInfo{1, "Game", R"({"Gold":5})", "2026-01-01T00:00:00Z", "2026-01-02T00:00:00Z"};
    res.storages = {*res.storage, StorageInfo{1, "Version", R"({"SaveGen":3})", "a", "b"}};
    res.page = 1;
    res.per_page = 99;
    res.total_count = 2;
    res.total_pages = 1;
    return res;
}
template <>
StorageReq Full() {
    return {1, "Game", "{}"};
}
template <>
StorageReqInfo Full() {
    return {"Game", "{}"};
}
template <>
AntiAddictionVerifyReq Full() {
    return {1, "张三", "110101199003074477"};
}
template <>
AntiAddictionRes Full() {
    // `error` stays unset here, as in the other answers; the round trip allows for that when it
    // counts members.
    AntiAddictionRes res;
    res.anti_addiction = AntiAddictionInfo{true, 2, 1, 5400, "今日剩余时间"};
    return res;
}
template <>
CheckNameRes Full() {
    CheckNameRes res;
    res.exist = true;
    return res;
}
template <>
ProfileReq Full() {
    ProfileReq res;
    res.user_name = "n";
    res.introduction = "3";
    res.phone = "p";
    res.gender = "g";
    res.birthday = "b";
    res.region = "r";
    res.university = "u";
    res.hobby = "h";
    return res;
}
// The rank also makes the id: FullMember(4) is "m4" with rank 4. The score 1234.5 is exact in a
// float.
LeaderboardMemberInfo FullMember(int rank) { return {"m" + std::to_string(rank), 1234.5f, LeaderboardMemberInfo::ExtraInfo{"name", "3"}, rank}; }
template <>
GetLeaderboardReq Full() {
    return {"board", 5, 1, 100};
}
template <>
GetLeaderboardRes Full() {
    GetLeaderboardRes res;
    // The two member lists come first, one with rank 4 and one with ranks 1 and 2, so a mix-up
    // between them would be visible.
    res.leaderboard = GetLeaderboardRes::LeaderboardInfo{{FullMember(4)}, {FullMember(1), FullMember(2)}, "board", 4, "week", "desc", "t", 60};
    return res;
}
template <>
PushLeaderboardReq Full() {
    return {"board", FullMember(0)};
}
template <>
PushLeaderboardRes Full() {
    PushLeaderboardRes res;
    res.leaderboard = {{"board", "week", "desc", "t", "ok"}};
    return res;
}
template <>
SystemMessageRes Full() {
    SystemMessageRes res;
    res.messages = {{"1", "subject", "body", "path", "strategy", "all", "t0", "t1", "unread"}};
    return res;
}
template <>
ReadSystemMessageReq Full() {
    ReadSystemMessageReq req;
    req.strategy_id = "strategy";
    return req;
}
template <>
GiftCardReq Full() {
    GiftCardReq res;
    res.gift_cards = {{"gift", "d", "detail", "10", "2", "t"}};
    res.gift_id = "CODE-1";
    return res;
}

// Has no state of its own; it only carries the record type into the typed test.
template <typename T>
class MessageRoundTripTest : public ::testing::Test {};

using AllMessages = ::testing::Types<LoginDeviceReq, LoginReq, LoginRes, StorageRes, StorageReq, StorageReqInfo,
                                     AntiAddictionVerifyReq, AntiAddictionRes, CheckNameRes, ProfileReq, GetLeaderboardReq,
                                     GetLeaderboardRes, PushLeaderboardReq, PushLeaderboardRes, SystemMessageRes,
                                     ReadSystemMessageReq, GiftCardReq>;
// The test below runs once for each type in the list, so a new message is covered by adding it
// there and giving it a Full().
TYPED_TEST_SUITE(MessageRoundTripTest, AllMessages);

TYPED_TEST(MessageRoundTripTest, FullRecordSurvivesItsJsonText) {
    const TypeParam record = Full<TypeParam>();
    const std::string text = WriteMessage(record);
    Result<TypeParam> back = ReadMessage<TypeParam>(text);
    ASSERT_TRUE(back) << back.message() << "\n" << text;
    // Comparing texts needs no equality operator on the records, but a member that is never
    // written would be missing from both texts. The count below catches that.
    EXPECT_EQ(WriteMessage(*back), text);
    // Every field was set, so every declared member is in the text: none was lost on the way.
    size_t members = 0;
    // Fields calls the visitor once for each declared member, so a visitor that ignores its
    // arguments can count them.
    auto count = [&](const char*, const auto&) { ++members; };
    TypeParam::Fields(record, count);
    // Answers built on KXResBase also declare `error`, which a full record leaves unset and so out
    // of the text. StorageRes, for example, writes 6 members and declares 7.
    const size_t errorMember = std::is_base_of_v<KXResBase, TypeParam> ? 1 : 0;
    // size() counts the outermost members only; defaults left out inside a nested record do not
    // change it.
    EXPECT_EQ(nlohmann::json::parse(text).size() + errorMember, members) << text;
}

TEST(MessagesTest, DeviceLoginBodyHasExactlyTheDeviceAndItsId) {
    LoginDeviceReq req;
    req.device = ChannelDevice{"0f3a-device"};
    req.login_device_id = "0f3a-device";
    // The whole text is compared, so the order of the members counts too, and the unset ones must
    // be absent, not null or empty.
    EXPECT_EQ(WriteMessage(req), R"({"device":{"id":"0f3a-device"},"login_device_id":"0f3a-device"})");
}

TEST(MessagesTest, LeaderboardRequestLeavesOutAZeroAround) {
    GetLeaderboardReq req;
    req.name = "board";
    req.from = 1;
    req.to = 100;
    // `around` was never set and stays out, while from and to are not zero and are written.
    EXPECT_EQ(WriteMessage(req), R"({"name":"board","from":1,"to":100})");
}

TEST(MessagesTest, BulkStorageBodyIsAnArrayOfKeyAndValueOnly) {
    // The type 0 and the two empty dates are defaults, which is what keeps them out of the body.
    const std::vector<StorageInfo> docs{{0, "Version", R"({"SaveGen":7})", "", ""}, {0, "Game", R"({"Gold":5})", "", ""}};
    const std::string body = WriteMessageList(docs);
    // content_value is a text and not an object, so its inner quotes are written as \"; reading it
    // back below gives the plain JSON again.
    EXPECT_EQ(body, R"([{"content_key":"Version","content_value":"{\"SaveGen\":7}"},)"
                    R"({"content_key":"Game","content_value":"{\"Gold\":5}"}])");
    Result<std::vector<StorageInfo>> back = ReadMessageList<StorageInfo>(body);
    ASSERT_TRUE(back) << back.message();
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].content_value, R"({"Gold":5})");
    // An empty list is still an array, and below a single object is refused where a list is
    // expected.
    EXPECT_EQ(WriteMessageList(std::vector<StorageInfo>{}), "[]");
    Result<std::vector<StorageInfo>> notList = ReadMessageList<StorageInfo>(R"({"content_key":"Game"})");
    ASSERT_FALSE(notList);
    EXPECT_NE(notList.message().find("expected an array"), std::string::npos);
}

TEST(MessagesTest, ScoresAreWrittenInTheirShortestForm) {
    PushLeaderboardReq req;
    req.name = "board";
    // `data` is optional and must hold a record before its members can be set.
    req.data = LeaderboardMemberInfo{};
    req.data->score = 0.1f;
    req.data->extra = LeaderboardMemberInfo::ExtraInfo{"名字", "3"};
    // As a double, 0.1f is 0.10000000149011612, so the score must be written with a float's
    // precision to come out as 0.1. The member's id and rank are left at their defaults and do not
    // appear.
    EXPECT_EQ(WriteMessage(req), R"({"name":"board","data":{"score":0.1,"extra":{"name":"名字","url":"3"}}})");
}

TEST(MessagesTest, StoredLoginKeepsTheSessionToken) {
    Result<LoginRes> stored = ReadMessage<LoginRes>(WriteMessage(Full<LoginRes>()));
    ASSERT_TRUE(stored) << stored.message();
    // The full record also has a kx_auth token, "kx-token"; SessionToken() must give the one from
    // the user's session.
    EXPECT_EQ(stored->SessionToken(), "session-abc");
    EXPECT_EQ(stored->user->uid, "u-1");
    EXPECT_EQ(stored->user->social_accounts[0].platform, "taptap");
}

} // namespace
} // namespace nomlet::protocol
