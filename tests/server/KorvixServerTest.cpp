#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/HttpDate.h"
#include "engine/Log.h"
#include "protocol/AntiAddictionRes.h"
#include "protocol/GetLeaderboardRes.h"
#include "protocol/GiftCardReq.h"
#include "protocol/ProfileReq.h"
#include "protocol/PushLeaderboardRes.h"
#include "protocol/StorageRes.h"
#include "protocol/SystemMessageRes.h"
#include "server/ServerFixture.h"

namespace nomlet::server::test {
namespace {

const std::string kStartDocs =
    R"([{"content_key":"Version","content_value":"{\"version\":0}"},{"content_key":"Game","content_value":"{}"}])";

protocol::StorageRes Storage(const Answer& answer) {
    Result<protocol::StorageRes> res = protocol::ReadMessage<protocol::StorageRes>(answer.body);
    EXPECT_TRUE(res) << res.message() << " in " << answer.body;
    return res ? std::move(res).value() : protocol::StorageRes{};
}

std::string Form(const std::string& boundary, const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + value + "\r\n--" + boundary + "--\r\n";
}

using KorvixServerTest = ServerTest;

TEST_P(KorvixServerTest, ADeviceLoginFindsOrCreatesTheAccountWithAFreshSession) {
    const protocol::LoginRes first = Login("device-1");
    ASSERT_TRUE(first.user);
    EXPECT_EQ(first.SessionToken().size(), 64u); // 256 random bits in hex
    EXPECT_TRUE(first.user->is_new_user);
    ASSERT_EQ(first.user->social_accounts.size(), 1u);
    EXPECT_EQ(first.user->social_accounts[0].platform, "device");
    const protocol::LoginRes again = Login("device-1");
    ASSERT_TRUE(again.user);
    EXPECT_EQ(again.user->uid, first.user->uid);
    EXPECT_FALSE(again.user->is_new_user);
    EXPECT_NE(again.SessionToken(), first.SessionToken());
    // Both sessions work; a token that was never issued does not.
    EXPECT_EQ(Get("/kx/user/me/anti_addiction/status", first.SessionToken()).status, 200);
    EXPECT_EQ(Get("/kx/user/me/anti_addiction/status", again.SessionToken()).status, 200);
    const Answer unknown = Get("/kx/user/me/anti_addiction/status", std::string(64, 'f'));
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(unknown.ErrorType(), "account.invalid_session");
    EXPECT_EQ(Get("/kx/user/me/anti_addiction/status", "").ErrorType(), "account.invalid_session");
}

TEST_P(KorvixServerTest, TheCloudSaveFlowOfTheGame) {
    const std::string token = Login("device-1").SessionToken();
    // First login: the start documents are created.
    protocol::StorageRes created = Storage(Post("/kx/user/me/text_storage/bulk", kStartDocs, token));
    ASSERT_EQ(created.storages.size(), 2u);
    EXPECT_EQ(created.storages[0].category, 1); // filed under the documents' category
    EXPECT_EQ(created.storages[0].created_time, "2026-01-01T00:00:00.000Z"); // the server's clock
    now += 1500;
    // Uploads replace the texts of the keys sent.
    const std::string update = R"([{"content_key":"Version","content_value":"{\"version\":8}"}])";
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", update, token, "PUT").status, 200);
    // The next login sends the start documents again; the cloud copy stands.
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", kStartDocs, token).status, 200);
    const protocol::StorageRes version = Storage(Get("/kx/user/me/storage/Version", token));
    ASSERT_TRUE(version.storage);
    EXPECT_EQ(version.storage->content_value, R"({"version":8})");
    EXPECT_NE(version.storage->updated_time, version.storage->created_time);
    const protocol::StorageRes all = Storage(Get("/kx/user/me/storage?category=1&page=1&per_page=99", token));
    ASSERT_EQ(all.storages.size(), 2u);
    EXPECT_EQ(all.storages[0].content_key, "Game");
    EXPECT_EQ(all.total_count, 2);
    EXPECT_EQ(all.total_pages, 1);
    EXPECT_EQ(all.per_page, 99);
    const protocol::StorageRes second = Storage(Get("/kx/user/me/storage?page=2&per_page=1", token));
    ASSERT_EQ(second.storages.size(), 1u);
    EXPECT_EQ(second.storages[0].content_key, "Version");
    EXPECT_EQ(Get("/kx/user/me/storage/Chest", token).ErrorType(), "storage.not_found");
}

TEST_P(KorvixServerTest, NoAccountReadsOrChangesAnothersEntries) {
    const std::string a = Login("a").SessionToken();
    const std::string b = Login("b").SessionToken();
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", R"([{"content_key":"Game","content_value":"A's"}])", a, "PUT").status, 200);
    EXPECT_EQ(Get("/kx/user/me/storage/Game", b).status, 404);
    EXPECT_TRUE(Storage(Get("/kx/user/me/storage?category=1&page=1&per_page=99", b)).storages.empty());
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", R"([{"content_key":"Game","content_value":"B's"}])", b, "PUT").status, 200);
    EXPECT_EQ(Storage(Get("/kx/user/me/storage/Game", a)).storage->content_value, "A's");
    EXPECT_EQ(Storage(Get("/kx/user/me/storage/Game", b)).storage->content_value, "B's");
}

TEST_P(KorvixServerTest, KeysArriveDecodedAndSlashesOrDotSegmentsAreRefused) {
    const std::string token = Login("d").SessionToken();
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", R"([{"content_key":"Sign In","content_value":"{}"}])", token, "PUT").status, 200);
    EXPECT_EQ(Get("/kx/user/me/storage/Sign%20In", token).status, 200);
    for (const char* path : {"/kx/user/me/storage/a%2Fb", "/kx/user/me/storage/..", "/kx/user/me/storage/%2E%2E",
                             "/kx/user/me/storage/a/b"}) {
        const Answer answer = Get(path, token);
        EXPECT_EQ(answer.status, 400) << path;
        EXPECT_EQ(answer.ErrorType(), "storage.invalid_key") << path;
    }
    for (const char* body : {R"([{"content_key":"a/b","content_value":"x"}])", R"([{"content_key":"..","content_value":"x"}])",
                             R"([{"content_key":"","content_value":"x"}])", R"([{"content_key":"k","content_value":"a\u0000b"}])",
                             "[]", R"({"content_key":"k"})", "not json", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]"}) {
        const Answer answer = Post("/kx/user/me/text_storage/bulk", body, token, "PUT");
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_FALSE(answer.ErrorType().empty()) << body;
    }
    EXPECT_EQ(Storage(Get("/kx/user/me/storage?category=1&page=1&per_page=99", token)).total_count, 1); // nothing half-written
}

TEST_P(KorvixServerTest, EveryBadSignatureIsABare401) {
    const std::string token = Login("d").SessionToken();
    const std::string path = "/kx/user/me/text_storage/bulk";
    const std::string good = protocol::Sign(kKey.appId, kKey.keyId, kKey.keySecret, kStartDocs, kServerNow);
    const protocol::SigningKey wrong{kKey.appId, kKey.keyId, "not-the-secret"};
    const protocol::SigningKey unknown{kKey.appId, "1111111111111111", kKey.keySecret};
    const std::vector<std::pair<const char*, Signed>> cases = {
        {"tampered body", {"POST", path, kStartDocs + " ", token, "application/octet-stream", kKey, kServerNow, good}},
        {"wrong secret", {"POST", path, kStartDocs, token, "application/octet-stream", wrong, kServerNow, ""}},
        {"unknown key id", {"POST", path, kStartDocs, token, "application/octet-stream", unknown, kServerNow, ""}},
        {"stale", {"POST", path, kStartDocs, token, "application/octet-stream", kKey, kServerNow - 301000, ""}},
        {"from the future", {"POST", path, kStartDocs, token, "application/octet-stream", kKey, kServerNow + 301000, ""}},
        {"malformed", {"POST", path, kStartDocs, token, "application/octet-stream", kKey, kServerNow, "abc,1,2"}},
    };
    ScopedLogCapture log;
    for (const auto& [what, request] : cases) {
        const Answer answer = Send(request);
        EXPECT_EQ(answer.status, 401) << what;
        EXPECT_EQ(answer.ErrorType(), "account.invalid_signature") << what;
        EXPECT_EQ(answer.body.find("stale"), std::string::npos) << what; // the reason stays in the log
    }
    EXPECT_TRUE(log.Contains("outside the window"));
    EXPECT_FALSE(log.Contains(kKey.keySecret));
    EXPECT_FALSE(log.Contains(token));
    // The older key still signs (rotation), inside the window either way.
    EXPECT_EQ(Send({"GET", "/kx/gift_card", "", token, "", kOldKey, kServerNow - 299000, ""}).status, 200);
}

TEST_P(KorvixServerTest, KeysRotateWhileServing) {
    const std::string token = Login("d").SessionToken();
    const protocol::SigningKey fresh{kKey.appId, "aaaaaaaaaaaaaaaa", "a-fresh-secret-of-the-rotation"};
    ASSERT_TRUE(server->SetKeys({kKey, fresh}));
    EXPECT_EQ(Send({"GET", "/kx/gift_card", "", token, "", fresh, NextMs(), ""}).status, 200);
    ASSERT_TRUE(server->SetKeys({fresh})); // the old key retired
    EXPECT_EQ(Send({"GET", "/kx/gift_card", "", token, "", kKey, NextMs(), ""}).status, 401);
    EXPECT_EQ(Send({"GET", "/kx/gift_card", "", token, "", fresh, NextMs(), ""}).status, 200);
    EXPECT_FALSE(server->SetKeys({}));
}

TEST_P(KorvixServerTest, OnlyTheSameRequestAgainIsAReplay) {
    const std::string a = Login("a").SessionToken();
    const std::string b = Login("b").SessionToken();
    const int64_t ms = NextMs();
    const Signed first{"POST", "/kx/user/me/text_storage/bulk", kStartDocs, a, "application/octet-stream", kKey, ms, ""};
    EXPECT_EQ(Send(first).status, 200);
    // Another player's first bulk create in the same millisecond carries the same header.
    Signed other = first;
    other.token = b;
    EXPECT_EQ(Send(other).status, 200);
    // Two different GETs of one player in one millisecond sign the same (empty) text.
    EXPECT_EQ(Send({"GET", "/kx/gift_card", "", a, "", kKey, ms + 1, ""}).status, 200);
    EXPECT_EQ(Send({"GET", "/kx/system_message", "", a, "", kKey, ms + 1, ""}).status, 200);
    EXPECT_EQ(Send({"GET", "/kx/user/me/storage?page=2", "", a, "", kKey, ms + 1, ""}).status, 200);
    // The captured request itself is refused.
    const Answer replayed = Send(first);
    EXPECT_EQ(replayed.status, 401);
    EXPECT_EQ(replayed.ErrorType(), "account.invalid_signature");
}

TEST_P(KorvixServerTest, DeactivationRevokesEveryTokenAndTheNextLoginIsANewPlayer) {
    const protocol::LoginRes first = Login("d");
    const protocol::LoginRes second = Login("d");
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", kStartDocs, first.SessionToken()).status, 200);
    const Answer gone = Post("/kx/user/me/deactivate", "", second.SessionToken());
    EXPECT_EQ(gone.status, 200);
    EXPECT_EQ(gone.body, "{}");
    EXPECT_EQ(Get("/kx/gift_card", first.SessionToken()).ErrorType(), "account.invalid_session");
    EXPECT_EQ(Get("/kx/gift_card", second.SessionToken()).status, 401);
    const protocol::LoginRes reborn = Login("d");
    EXPECT_TRUE(reborn.user->is_new_user);
    EXPECT_NE(reborn.user->uid, first.user->uid);
    EXPECT_TRUE(Storage(Get("/kx/user/me/storage?category=1&page=1&per_page=99", reborn.SessionToken())).storages.empty());
}

TEST_P(KorvixServerTest, EveryAnswerIsAJsonRecordWithADate) {
    const std::string token = Login("d").SessionToken();
    const std::vector<std::pair<Answer, int>> answers = {
        {Get("/kx/no/such/path", token), 404},
        {Get("/elsewhere", ""), 404},
        {Post("/kx/user/me/text_storage/bulk", std::string(70 * 1024, ' '), token), 413},
        {Post("/kx/leaderboard", "{", token), 400},
        {Post("/kx/user/login", R"({"device":{"id":""}})", ""), 400},
        {Post("/kx/user/login", R"({"google":{"id_token":"t"}})", ""), 403},
        {Get("/kx/gift_card", token), 200},
    };
    for (const auto& [answer, status] : answers) {
        EXPECT_EQ(answer.status, status) << answer.body;
        ASSERT_FALSE(answer.body.empty()) << status;
        EXPECT_TRUE(ParseBoundedJson(answer.body, "answer")) << answer.body;
        if (status != 200) {
            EXPECT_FALSE(answer.ErrorType().empty()) << answer.body;
        }
        const auto date = HttpDate::Parse(answer.Header("Date"));
        ASSERT_TRUE(date) << status;
        EXPECT_EQ(*date, kServerNow); // the server's clock: the game's time source
    }
}

TEST_P(KorvixServerTest, ProfileFormsWithQuotedBoundaries) {
    const std::string a = Login("a").SessionToken();
    const std::string b = Login("b").SessionToken();
    const auto form = [&](const std::string& path, const std::string& name, const std::string& value, const std::string& token) {
        const std::string boundary = "x7Kq-9";
        return Send({"POST", path, Form(boundary, name, value), token, "multipart/form-data; boundary=\"" + boundary + "\"", kKey,
                     NextMs(), ""});
    };
    const Answer updated = form("/kx/user/me/profile/update", "user_name", "Chomper", a);
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(protocol::ReadMessage<protocol::ProfileReq>(updated.body)->user_name, "Chomper");
    const Answer head = form("/kx/user/me/profile/update", "introduction", "3", a);
    EXPECT_EQ(protocol::ReadMessage<protocol::ProfileReq>(head.body)->introduction, "3");
    EXPECT_EQ(protocol::ReadMessage<protocol::ProfileReq>(head.body)->user_name, "Chomper");
    EXPECT_TRUE(protocol::ReadMessage<protocol::CheckNameRes>(form("/kx/user/me/profile/check", "user_name", "Chomper", b).body)->exist);
    EXPECT_FALSE(protocol::ReadMessage<protocol::CheckNameRes>(form("/kx/user/me/profile/check", "user_name", "Chomper", a).body)->exist);
    const Answer taken = form("/kx/user/me/profile/update", "user_name", "Chomper", b);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.ErrorType(), "profile.name_taken");
    EXPECT_EQ(form("/kx/user/me/profile/update", "password", "x", b).ErrorType(), "profile.invalid_field");
    // An unquoted boundary reads the same; a body that is not the form it claims is refused.
    EXPECT_EQ(Send({"POST", "/kx/user/me/profile/check", Form("plain", "user_name", "Z"), b, "multipart/form-data; boundary=plain", kKey,
                    NextMs(), ""})
                  .status,
              200);
    EXPECT_EQ(Send({"POST", "/kx/user/me/profile/check", "garbage", b, "multipart/form-data; boundary=plain", kKey, NextMs(), ""}).status,
              400);
    EXPECT_EQ(Login("a").user->name, "Chomper");
}

TEST_P(KorvixServerTest, LeaderboardAnswersTheRecordsTypes) {
    const std::string a = Login("a").SessionToken();
    const std::string b = Login("b").SessionToken();
    const Answer pushed = Post("/kx/leaderboard/data", R"({"name":"gold","data":{"score":120,"extra":{"name":"A","url":"3"}}})", a);
    ASSERT_EQ(pushed.status, 200) << pushed.body;
    const nlohmann::json pushedJson = nlohmann::json::parse(pushed.body);
    EXPECT_TRUE(pushedJson["leaderboard"].is_array()); // a list here...
    EXPECT_EQ(pushedJson["leaderboard"][0]["status"], "updated");
    ASSERT_EQ(Post("/kx/leaderboard/data", R"({"name":"gold","data":{"extra":{"name":"B"}}})", b).status, 200); // a score of 0
    const Answer board = Post("/kx/leaderboard", R"({"name":"gold","from":1,"to":100})", b);
    const nlohmann::json boardJson = nlohmann::json::parse(board.body);
    EXPECT_TRUE(boardJson["leaderboard"].is_object()); // ...an object there
    Result<protocol::GetLeaderboardRes> res = protocol::ReadMessage<protocol::GetLeaderboardRes>(board.body);
    ASSERT_TRUE(res && res->leaderboard) << board.body;
    ASSERT_EQ(res->leaderboard->rank_data.size(), 2u);
    EXPECT_EQ(res->leaderboard->rank_data[0].score, 120.0f);
    EXPECT_EQ(res->leaderboard->rank_data[0].extra->url, "3");
    EXPECT_FALSE(boardJson["leaderboard"]["rank_data"][1].contains("score")); // 0 is left out
    EXPECT_EQ(res->leaderboard->self_rank, 2);
    const Answer around = Post("/kx/leaderboard", R"({"name":"gold","around":1})", b);
    EXPECT_EQ(protocol::ReadMessage<protocol::GetLeaderboardRes>(around.body)->leaderboard->around_data.size(), 2u);
    EXPECT_EQ(Post("/kx/leaderboard", R"({"name":"gold","from":5,"to":1})", b).status, 400);
}

TEST_P(KorvixServerTest, GiftCardsAndSystemMessages) {
    const std::string token = Login("a").SessionToken();
    ASSERT_TRUE(store->CreateGiftCard({"HELLO", "Welcome", "100 gold", 10, 0, kServerNow + 3600000}, kServerNow).ok());
    ASSERT_TRUE(store->CreateSystemMessage({"s1", "m1", "Hi", "Welcome", "", "all", kServerNow - 1, 0}).ok());
    const Answer claimed = Post("/kx/gift_card/claim", R"({"gift_id":"HELLO"})", token);
    EXPECT_EQ(claimed.status, 200);
    EXPECT_EQ(claimed.body, "{}");
    const Answer again = Post("/kx/gift_card/claim", R"({"gift_id":"HELLO"})", token);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.ErrorType(), "gift_card.already_claimed");
    EXPECT_EQ(Post("/kx/gift_card/claim", R"({"gift_id":"NOPE"})", token).ErrorType(), "gift_card.not_found");
    const nlohmann::json cards = nlohmann::json::parse(Get("/kx/gift_card", token).body);
    EXPECT_EQ(cards["gift_cards"][0]["quota"], "10"); // texts, as the record has them
    EXPECT_EQ(cards["gift_cards"][0]["claimed_count"], "1");
    EXPECT_EQ(cards["gift_cards"][0]["expired_time"], "2026-01-01T01:00:00.000Z");

    Result<protocol::SystemMessageRes> messages = protocol::ReadMessage<protocol::SystemMessageRes>(Get("/kx/system_message", token).body);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].status, "unread");
    const Answer read = Post("/kx/system_message/read", R"({"strategy_id":"s1"})", token);
    EXPECT_EQ(read.body, R"({"strategy_id":"s1"})");
    EXPECT_EQ(protocol::ReadMessage<protocol::SystemMessageRes>(Get("/kx/system_message", token).body)->messages[0].status, "read");
    EXPECT_EQ(Post("/kx/system_message/read", R"({"strategy_id":"s9"})", token).status, 404);
}

TEST_P(KorvixServerTest, ManyConcurrentClaimsOfAOneUseCardHaveOneWinner) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 60; ++i) tokens.push_back(Login("p" + std::to_string(i)).SessionToken());
    ASSERT_TRUE(store->CreateGiftCard({"ONCE", "", "", 1, 0, 0}, kServerNow).ok());
    std::atomic<int> wins{0}, refusals{0};
    std::vector<std::thread> threads;
    for (const std::string& token : tokens) {
        threads.emplace_back([&, token] {
            const Answer answer = Post("/kx/gift_card/claim", R"({"gift_id":"ONCE"})", token);
            if (answer.status == 200) ++wins;
            if (answer.ErrorType() == "gift_card.exhausted") ++refusals;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wins.load(), 1);
    EXPECT_EQ(refusals.load(), 59);
}

TEST_P(KorvixServerTest, PlayingTimeStatusAndIdentityVerification) {
    const std::string token = Login("a").SessionToken();
    const Answer status = Get("/kx/user/me/anti_addiction/status", token);
    EXPECT_EQ(status.body, R"({"anti_addiction":{}})"); // the defaults: no restriction
    ScopedLogCapture log;
    const std::string minor = R"({"verify_type":1,"identity_name":"Li Lei","identity_number":"110105201501010017"})";
    const std::string adult = R"({"verify_type":1,"identity_name":"Han Meimei","identity_number":"110105199001010010"})";
    const Answer young = Post("/kx/user/me/anti_addiction/verify", minor, token);
    ASSERT_EQ(young.status, 200) << young.body;
    Result<protocol::AntiAddictionRes> res = protocol::ReadMessage<protocol::AntiAddictionRes>(young.body);
    EXPECT_TRUE(res->anti_addiction->id_verified);
    EXPECT_EQ(res->anti_addiction->restrict_type, 1);
    EXPECT_EQ(res->anti_addiction->remain_time, 3600);
    const Answer grown = Post("/kx/user/me/anti_addiction/verify", adult, Login("b").SessionToken());
    EXPECT_EQ(protocol::ReadMessage<protocol::AntiAddictionRes>(grown.body)->anti_addiction->restrict_type, 0);
    const Answer bad = Post("/kx/user/me/anti_addiction/verify",
                            R"({"verify_type":1,"identity_name":"X","identity_number":"110105199001010011"})", token);
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.ErrorType(), "anti_addiction.invalid_identity");
    EXPECT_FALSE(log.Contains("Li Lei"));
    EXPECT_FALSE(log.Contains("110105201501010017"));
    EXPECT_EQ(protocol::ReadMessage<protocol::AntiAddictionRes>(Get("/kx/user/me/anti_addiction/status", token).body)
                  ->anti_addiction->remain_time,
              3600);
}

TEST_P(KorvixServerTest, OneLogLinePerRequestWithoutTokensOrBodies) {
    Log::SetEnabled(true);
    ScopedLogCapture log;
    const protocol::LoginRes login = Login("secret-device-id");
    ASSERT_EQ(Post("/kx/user/me/text_storage/bulk", R"([{"content_key":"Game","content_value":"private-text"}])", login.SessionToken(), "PUT")
                  .status,
              200);
    // A line is written once its answer is sent; stopping waits for every request thread.
    serving->Stop();
    EXPECT_TRUE(log.Contains("korvixd: POST /kx/user/login 200")) << log.Text();
    EXPECT_TRUE(log.Contains("PUT /kx/user/me/text_storage/bulk 200")) << log.Text();
    EXPECT_TRUE(log.Contains("account=" + login.user->uid)) << log.Text();
    EXPECT_FALSE(log.Contains(login.SessionToken()));
    EXPECT_FALSE(log.Contains("private-text"));
    EXPECT_FALSE(log.Contains("secret-device-id"));
}

INSTANTIATE_TEST_SUITE_P(Stores, KorvixServerTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreName(info.param); });

// Several korvixd over one database share their replay keys through the store.
class SharedReplayTest : public ServerTest {
protected:
    ServerOptions Options() const override {
        ServerOptions options = ServerTest::Options();
        options.replayInStore = true;
        return options;
    }
};

TEST_P(SharedReplayTest, ARequestReplayedToAnotherProcessIsRefused) {
    KorvixServer other(*store, Options(), nullptr, [this] { return now.load(); });
    ASSERT_TRUE(other.Bind());
    ServingThread serving(other);
    const std::string token = Login("d").SessionToken();
    Signed request{"POST", "/kx/user/me/text_storage/bulk", kStartDocs, token, "application/octet-stream", kKey, NextMs(), ""};
    EXPECT_EQ(Send(request).status, 200);
    request.port = other.Port();
    const Answer replayed = Send(request);
    EXPECT_EQ(replayed.status, 401);
    EXPECT_EQ(replayed.ErrorType(), "account.invalid_signature");
    // Another player's request of the same millisecond still passes there.
    request.token = Login("e").SessionToken();
    EXPECT_EQ(Send(request).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedReplayTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return StoreName(info.param); });

// Limits answer 429 with the time to wait, and the request after the wait passes.
class RateLimitTest : public ServerTest {
protected:
    ServerOptions Options() const override {
        ServerOptions options = ServerTest::Options();
        options.perAccount = {1, 3};
        return options;
    }
};

TEST_P(RateLimitTest, AnAccountOverItsRateWaitsAsToldAndPassesAfter) {
    const std::string token = Login("a").SessionToken();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get("/kx/gift_card", token).status, 200);
    const Answer limited = Get("/kx/gift_card", token);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.ErrorType(), "request.rate_limited");
    EXPECT_EQ(limited.Header("Retry-After"), "1");
    EXPECT_EQ(Get("/kx/gift_card", Login("b").SessionToken()).status, 200); // another account is not held back
    now += 1000;
    EXPECT_EQ(Send({"GET", "/kx/gift_card", "", token, "", kKey, now.load() + 7, ""}).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, RateLimitTest, ::testing::Values(StoreKind::Sqlite),
                         [](const auto& info) { return StoreName(info.param); });

} // namespace
} // namespace nomlet::server::test
