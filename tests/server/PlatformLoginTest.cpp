// Device logins whose id is a TapTap identity: only a fresh identity signed with the platform key
// logs in, always to the account of its union id; a guest device id logs in as before.

#include <gtest/gtest.h>


#include "engine/Log.h"
#include "protocol/PlatformIdentity.h"
#include "server/ServerFixture.h"

namespace nomlet::server::test {
namespace {

// The server options and the identities made here share this key, so a digest from Identity is one
// the server accepts.
const std::string kPlatformKey = "platform-key-for-tests-0123456789abcdef";

// The id is pasted into both fields without escaping, so it must not hold quotes or backslashes.
std::string DeviceBody(const std::string& id) { return R"({"device":{"id":")" + id + R"("},"login_device_id":")" + id + R"("})"; }

class PlatformLoginTest : public ServerTest {
protected:
    ServerOptions Options() const override {
        ServerOptions options = ServerTest::Options();
        options.platformKey = kPlatformKey;
        // Ten minutes and one minute, in milliseconds. The refusal cases lie just past these
        // limits: issued eleven minutes ago and two minutes ahead.
        options.identityWindow = protocol::IdentityWindow{10 * 60 * 1000, 60 * 1000};
        return options;
    }
    std::string Identity(const std::string& unionId, int64_t issuedMs) {
        return protocol::IssuePlatformIdentity(unionId, issuedMs, kPlatformKey).value();
    }
    // The request carries its own signature by kKey, apart from the identity in its body. NextMs
    // gives every call a new signing time, so sending one identity twice still makes two different
    // requests, and a refusal is about the identity. Port 0 means the fixture's server.
    Answer LoginAs(const std::string& id, int port = 0) {
        Signed request{"POST", "/kx/user/login", DeviceBody(id), "", "application/octet-stream", kKey, NextMs(), ""};
        request.port = port;
        return Send(request);
    }
    // A body that cannot be read fails the test but still yields an empty LoginRes, so callers
    // check `user` before they use it.
    protocol::LoginRes Read(const Answer& answer) {
        Result<protocol::LoginRes> login = protocol::ReadMessage<protocol::LoginRes>(answer.body);
        EXPECT_TRUE(login) << login.message();
        return login ? std::move(login).value() : protocol::LoginRes{};
    }
};

TEST_P(PlatformLoginTest, AFreshIdentityLogsInToTheAccountOfItsUnionIdEveryTime) {
    // The capture starts before the first login so that the last check covers the log of all of
    // them.
    ScopedLogCapture log;
    const std::string first = Identity("player_1", kServerNow);
    const Answer one = LoginAs(first);
    ASSERT_EQ(one.status, 200) << one.body;
    const protocol::LoginRes a = Read(one);
    ASSERT_TRUE(a.user);
    EXPECT_TRUE(a.user->is_new_user);
    ASSERT_EQ(a.user->social_accounts.size(), 1u);
    EXPECT_EQ(a.user->social_accounts[0].platform, "taptap");
    EXPECT_EQ(a.user->social_accounts[0].id, "player_1");
    // Another login of the same player, with an identity of its own, finds the same account.
    now += 30000;
    // NextMs does not follow `now`, so this request is signed about 30 seconds behind the server's
    // clock and must still pass.
    const protocol::LoginRes b = Read(LoginAs(Identity("player_1", now.load())));
    ASSERT_TRUE(b.user);
    EXPECT_EQ(b.user->uid, a.user->uid);
    EXPECT_FALSE(b.user->is_new_user);
    const protocol::LoginRes other = Read(LoginAs(Identity("player_2", now.load())));
    ASSERT_TRUE(other.user);
    EXPECT_NE(other.user->uid, a.user->uid);
    // A guest device id is untouched by all this.
    const protocol::LoginRes guest = Read(LoginAs("device-1"));
    ASSERT_TRUE(guest.user);
    EXPECT_EQ(guest.user->social_accounts[0].platform, "device");
    EXPECT_NE(guest.user->uid, a.user->uid);
    EXPECT_EQ(Read(LoginAs("device-1")).user->uid, guest.user->uid);
    // The text from the last dot on is the digest. Searching for that part alone also finds a line
    // that logged the identity in pieces.
    EXPECT_FALSE(log.Contains(first.substr(first.rfind('.')))) << "an identity's digest reached the log";
}

TEST_P(PlatformLoginTest, ReplayedForgedOrStaleIdentitiesAreRefusedWithoutLoggingOut) {
    // This identity has to be accepted once, or the first case below would not be a replay.
    const std::string used = Identity("player_1", kServerNow);
    ASSERT_EQ(LoginAs(used).status, 200);
    std::string tampered = Identity("player_1", kServerNow);
    // Both ids are eight characters long, so only the union id changes and the digest stays as
    // issued.
    tampered.replace(tampered.find("player_1"), 8, "player_9");
    struct Case {
        const char* name;
        std::string identity;
    } cases[] = {
        {"the same identity again", used},
        {"another union id under a real digest", tampered},
        {"signed with another key", protocol::IssuePlatformIdentity("player_1", kServerNow, kPlatformKey + "x").value()},
        {"issued eleven minutes ago", Identity("player_1", kServerNow - 11 * 60 * 1000)},
        {"issued two minutes ahead", Identity("player_1", kServerNow + 2 * 60 * 1000)},
        {"a bare union id in the platform's form", "tap1.player_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = LoginAs(c.identity);
        // 403, never 401: a 401 would delete the player's stored login.
        EXPECT_EQ(refused.status, 403) << refused.body;
        EXPECT_EQ(refused.ErrorType(), "account.identity_refused");
        EXPECT_EQ(refused.body.find(c.identity), std::string::npos);
    }
}

// Where PostgreSQL cannot run, SetUp skips the second set instead of failing it.
INSTANTIATE_TEST_SUITE_P(Stores, PlatformLoginTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreName(info.param); });

// A server without the platform key refuses every platform identity and still takes guests.
class NoPlatformKeyTest : public ServerTest {};

TEST_P(NoPlatformKeyTest, PlatformIdentitiesAreRefusedAndGuestsStillLogIn) {
    // The identity is fresh and properly signed, so the server's lack of a key is the one thing
    // that can refuse it.
    const std::string identity = protocol::IssuePlatformIdentity("player_1", kServerNow, kPlatformKey).value();
    Signed request{"POST", "/kx/user/login", DeviceBody(identity), "", "application/octet-stream", kKey, NextMs(), ""};
    const Answer refused = Send(request);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.ErrorType(), "account.identity_refused");
    EXPECT_TRUE(Login("device-1").user);
}

INSTANTIATE_TEST_SUITE_P(Stores, NoPlatformKeyTest, ::testing::Values(StoreKind::Sqlite),
                         [](const auto& info) { return StoreName(info.param); });

// Several korvixd over one database: an identity accepted by one is refused by the other.
class SharedIdentityGuardTest : public PlatformLoginTest {
protected:
    // Keeps the key and window of the base fixture and moves just the record of used identities
    // into the store.
    ServerOptions Options() const override {
        ServerOptions options = PlatformLoginTest::Options();
        options.replayInStore = true;
        return options;
    }
};

TEST_P(SharedIdentityGuardTest, AnIdentityUsedAtOneProcessIsRefusedAtAnother) {
    // The second server shares the fixture's store and clock but binds a free port of its own. It
    // is declared before its ServingThread, so the thread is destroyed first when the test ends.
    KorvixServer other(*store, Options(), nullptr, [this] { return now.load(); });
    ASSERT_TRUE(other.Bind());
    ServingThread serving(other);
    const std::string identity = Identity("player_1", kServerNow);
    EXPECT_EQ(LoginAs(identity).status, 200);
    const Answer replayed = LoginAs(identity, other.Port());
    EXPECT_EQ(replayed.status, 403);
    EXPECT_EQ(replayed.ErrorType(), "account.identity_refused");
    // Same player, same millisecond, and still accepted where `used` identities are refused: two
    // issued identities differ even then, and the refusal above holds for the identity and not for
    // the player.
    EXPECT_EQ(LoginAs(Identity("player_1", kServerNow), other.Port()).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedIdentityGuardTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreName(info.param); });

} // namespace
} // namespace nomlet::server::test
