/*
 * Checks how ReadMessage turns a JSON body into a record and how WriteMessage turns one back.
 * Reading is lenient about what is missing, null or unknown, and strict about the kind and range
 * of what is there. A body that cannot be read is a failed Result with the path of the wrong
 * member, while an error sent by the server is a successful read whose record is not Ok().
 */
#include <gtest/gtest.h>

#include "protocol/KXResBase.h"
#include "protocol/LoginRes.h"
#include "protocol/MessageJson.h"
#include "protocol/StorageRes.h"

namespace nomlet::protocol {
namespace {

TEST(MessageJsonTest, AbsentNullAndUnknownMembersLeaveDefaults) {
    // `novel` and `extra` are unknown members and are passed over, nested values included. A null
    // counts as absent, so "error":null is still a success.
    Result<LoginRes> res = ReadMessage<LoginRes>(
        R"({"user":{"uid":"u1","session":null,"is_new_user":null,"novel":{"deep":[1,2]}},"extra":7,"error":null})");
    ASSERT_TRUE(res) << res.message();
    EXPECT_TRUE(res->Ok());
    ASSERT_TRUE(res->user.has_value());
    EXPECT_EQ(res->user->uid, "u1");
    EXPECT_FALSE(res->user->session.has_value());
    EXPECT_FALSE(res->user->is_new_user);
    EXPECT_EQ(res->SessionToken(), "");
    EXPECT_FALSE(res->kx_auth.has_value());

    // An empty answer (a 200 without a body reads as "{}") is a success with every default.
    Result<StorageRes> empty = ReadMessage<StorageRes>("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Ok());
    EXPECT_TRUE(empty->storages.empty());
}

TEST(MessageJsonTest, ServerErrorBecomesTheRecordsError) {
    Result<StorageRes> res =
        ReadMessage<StorageRes>(R"({"error":{"error_type":"account.invalid_session","message":"session expired"}})");
    // Two levels of success: the body was read, so the Result is good, and the server's refusal
    // shows only in Ok().
    ASSERT_TRUE(res) << res.message();
    ASSERT_FALSE(res->Ok());
    EXPECT_EQ(res->error->error_type, KXResBase::kInvalidSession);
    EXPECT_EQ(res->error->message, "session expired");

    KXResBase notLogin;
    notLogin.SetError(KXResBase::kNotLogin, "");
    // The empty message is left out of the text, as a default is.
    EXPECT_EQ(WriteMessage(notLogin), R"({"error":{"error_type":"not_login"}})");
    EXPECT_EQ(WriteMessage(KXResBase{}), "{}");
}

// The large numbers are each one past the end of their range: 9223372036854775808 is INT64_MAX + 1
// and 2147483648 is INT32_MAX + 1.
TEST(MessageJsonTest, WrongKindsAreRefusedWithTheirPath) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"user":{"session":{"session_token":5}}})", "user.session.session_token: expected a text"},
        {R"({"user":{"create_time":"yesterday"}})", "user.create_time: expected a whole number of 64 bits"},
        {R"({"user":{"create_time":1.5}})", "user.create_time: expected a whole number of 64 bits"},
        {R"({"user":{"create_time":9223372036854775808}})", "user.create_time: expected a whole number of 64 bits"},
        {R"({"user":{"is_new_user":1}})", "user.is_new_user: expected true or false"},
        {R"({"user":{"social_accounts":{}}})", "user.social_accounts: expected an array"},
        {R"({"user":{"social_accounts":[{"platform":"tap"},3]}})", "user.social_accounts[1]: expected an object"},
        {R"({"user":[]})", "user: expected an object"},
        {R"([])", "expected an object"},
        {R"({"page":2147483648})", "page: expected a whole number of 32 bits"},
    };
    for (const auto& c : cases) {
        Result<StorageRes> storage = ReadMessage<StorageRes>(c.text);
        Result<LoginRes> login = ReadMessage<LoginRes>(c.text);
        // Each text is read as both records, but only one result is judged: the `page` row belongs
        // to StorageRes, the others to LoginRes.
        const bool aboutStorage = std::string_view(c.says).starts_with("page");
        const Result<LoginRes>& checked = login;
        if (aboutStorage) {
            ASSERT_FALSE(storage) << c.text;
            EXPECT_NE(storage.message().find(c.says), std::string::npos) << storage.message();
        } else {
            ASSERT_FALSE(checked) << c.text;
            EXPECT_NE(checked.message().find(c.says), std::string::npos) << checked.message();
        }
    }
}

TEST(MessageJsonTest, NumbersInRangeAndIntegralFloatsAreAccepted) {
    // The lowest 64-bit value is still in range. 1767225600000.0 is parsed as a floating-point
    // number, but it has no fraction and is small enough to be held exactly, so it is accepted
    // where 1.5 is refused.
    Result<LoginRes> res = ReadMessage<LoginRes>(
        R"({"kx_auth":{"expire_at_ms":-9223372036854775808},"user":{"create_time":1767225600000.0}})");
    ASSERT_TRUE(res) << res.message();
    EXPECT_EQ(res->kx_auth->expire_at_ms, INT64_MIN);
    EXPECT_EQ(res->user->create_time, 1767225600000);
}

TEST(MessageJsonTest, TooLargeOrDeepBodiesAreRefusedBeforeReading) {
    Result<StorageRes> deep = ReadMessage<StorageRes>(std::string(100, '[') + std::string(100, ']'));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.message().find("deeper than 64"), std::string::npos);
    // The body is valid but has 10 bytes, with a limit of 8.
    Result<StorageRes> large = ReadMessage<StorageRes>(R"({"page":1})", JsonLimits{8, 64});
    ASSERT_FALSE(large);
    EXPECT_NE(large.message().find("is more than the limit"), std::string::npos);
}

} // namespace
} // namespace nomlet::protocol
