// The backend client against a real korvixd on loopback (and a few hand-made servers for the
// answers korvixd never gives): signing with the backend's clock, the stored login, the pauses
// between attempts, the bad answers and the log.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TaskScope.h"
#include "online/KorvixProxy.h"
#include "protocol/KorvixHeaders.h"
#include "support/LoopbackKorvix.h"
#include "support/RefusingPort.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

using protocol::LoginRes;
using protocol::StorageInfo;
using protocol::StorageRes;

// A hand-made server on a free loopback port.
struct FakeServer {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    // Routes are registered before the bind, and the bind returns the free port before the thread
    // starts, so `port` is already set when a test reads it. The wait for `is_running` lets a
    // request go out as soon as the constructor returns.
    explicit FakeServer(const std::function<void(httplib::Server&)>& routes) {
        routes(http);
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::yield();
    }
    // Stopping first makes `listen_after_bind` return. Without it the join would wait forever, and
    // destroying a thread that was not joined ends the process.
    ~FakeServer() {
        http.stop();
        thread.join();
    }
};

class KorvixProxyTest : public ::testing::Test {
protected:
    // The server has to be up before `Configure` can be given its address. Each test thus begins
    // with a client that points at a fresh korvixd and an empty folder.
    void SetUp() override {
        ASSERT_TRUE(korvixd.Start());
        Configure(korvixd.Url());
        // The checks below read information lines, whatever an earlier test left the switch at.
        logWasEnabled = Log::Enabled();
        Log::SetEnabled(true);
        // The server logs from its own threads.
        Log::SetSink([this](LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);
            log += std::string(line) + "\n";
        });
    }
    // The sink captures this fixture, so it goes before the fixture's members do; a server thread
    // logging later would otherwise write into a destroyed string.
    void TearDown() override {
        Log::SetSink({});
        Log::SetEnabled(logWasEnabled);
        KorvixProxy::Reset();
    }
    // Tests call this again to aim the client at another server. The folder stays the same, so a
    // login stored earlier is still found after the switch.
    void Configure(const std::string& url, int attempts = 5) {
        KorvixSettings settings;
        settings.Domain = url;
        settings.AppID = test::LoopbackKorvix::kKey.appId;
        settings.KeyID = test::LoopbackKorvix::kKey.keyId;
        settings.KeySecret = test::LoopbackKorvix::kKey.keySecret;
        settings.maxAttempts = attempts;
        settings.timeout = std::chrono::milliseconds(5000);
        KorvixProxy::Configure(settings, dir.path());
    }
    // Runs frames (waiting for the network between them) until the task is done.
    template <typename T>
    T Run(Task<T> task) {
        // The empty optional doubles as the "not finished" flag of the frame loop. It is declared
        // before the scope, so it outlives the spawned task that writes to it.
        std::optional<T> result;
        TaskScope scope;
        scope.Spawn(LambdaTask([&]() -> Task<void> { result = co_await std::move(task); }));
        // The limit is 18000 frames of 1/30 s, which is 600 game seconds. This leaves room for
        // retry pauses, which are counted in game time, while a stuck request still ends the loop.
        for (int frame = 0; frame < 30 * 600 && !result; ++frame) {
            engine.Http().WaitForActivity(std::chrono::milliseconds(50));
            engine.Step(1.0 / 30);
        }
        EXPECT_TRUE(result.has_value()) << "the request did not end";
        // A timeout has already been recorded as a failure above; the default value only lets the
        // caller go on to its own checks.
        return result ? std::move(*result) : T{};
    }
    // Logs in and hands the answer back to the client as message text, because `SetToken` takes
    // the written form. Tests that need a session start here.
    LoginRes LoginAs(const std::string& device) {
        LoginRes res = Run(KorvixProxy::LoginDevice(device));
        EXPECT_FALSE(res.error) << res.error->error_type;
        EXPECT_TRUE(KorvixProxy::SetToken(protocol::WriteMessage(res)));
        EXPECT_TRUE(KorvixProxy::GetToken());
        return res;
    }

    Engine engine; // a manual device clock far from the server's (2026-01-01)
    test::TempDir dir;
    // Built from `dir`, so it must stay declared after it.
    test::LoopbackKorvix korvixd{dir.path() / "korvixd"};
    // Returns a copy made under the lock, since server threads may append while a test is
    // searching the text.
    std::string Logged() {
        std::lock_guard lock(logMutex);
        return log;
    }
    std::mutex logMutex;
    std::string log;
    bool logWasEnabled = true;
};

TEST_F(KorvixProxyTest, SignsWithTheBackendsClockSoADeviceClockFarOffStillLogsIn) {
    const LoginRes res = LoginAs("device-1");
    ASSERT_TRUE(res.user && res.user->session);
    // The device clock is months behind; the Date of the first refusal set the clock right.
    EXPECT_GT(KorvixProxy::ClockOffsetMs(), int64_t{24} * 3600 * 1000);
    // The stored login is owner-only, and a later call carries its session.
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / KorvixProxy::kLoginFileName).c_str(), &info), 0);
    // The mask drops the file type bits that `st_mode` also carries and leaves only the
    // permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    StorageRes created = Run(KorvixProxy::CreateServerDoc({StorageInfo{0, "Version", R"({"version":3})", "", ""}}));
    ASSERT_FALSE(created.error) << created.error->error_type;
    StorageRes version = Run(KorvixProxy::DownloadDoc("Version"));
    ASSERT_FALSE(version.error);
    ASSERT_TRUE(version.storage);
    EXPECT_EQ(version.storage->content_value, R"({"version":3})");
    // An empty key asks for the whole list, so the answer comes in `storages` and not in the
    // single `storage`.
    StorageRes all = Run(KorvixProxy::DownloadDoc(""));
    EXPECT_EQ(all.storages.size(), 1u);
    // Neither the session token nor the key secret reached the log; the address neither.
    EXPECT_EQ(Logged().find(res.user->session->session_token), std::string::npos);
    EXPECT_EQ(Logged().find(test::LoopbackKorvix::kKey.keySecret), std::string::npos);
    EXPECT_EQ(Logged().find(korvixd.Url()), std::string::npos);
    // This line must be present. It shows that the log was captured at all, without which the
    // three absence checks above would pass on an empty string.
    EXPECT_NE(Logged().find("/kx/user/me/storage/Version"), std::string::npos);
}

TEST_F(KorvixProxyTest, ACallThatNeedsASessionBeforeAnyLoginIsNotLoginWithoutTraffic) {
    StorageRes res = Run(KorvixProxy::DownloadDoc("Version"));
    ASSERT_TRUE(res.error);
    EXPECT_EQ(res.error->error_type, protocol::KXResBase::kNotLogin);
    EXPECT_EQ(Logged().find("KX>>>>>>"), std::string::npos);
}

TEST_F(KorvixProxyTest, ARevokedSessionDeletesTheStoredLoginAndTellsTheHandlers) {
    const LoginRes res = LoginAs("device-2");
    // The account is removed straight from the server's store, so the client still holds a login
    // that looks valid and learns of the loss only from the next answer.
    ASSERT_TRUE(korvixd.Store().DeleteAccount(res.user->uid));
    std::vector<int> seen;
    const int handler = KorvixProxy::AddExceptionHandler([&](int status) { seen.push_back(status); });
    StorageRes answer = Run(KorvixProxy::DownloadDoc("Version"));
    // The handler refers to the local `seen`, so it is removed before that vector goes out of
    // scope.
    KorvixProxy::RemoveExceptionHandler(handler);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->error_type, protocol::KXResBase::kInvalidSession);
    // Comparing the whole vector checks the count as well: one refused call gives exactly one
    // notice.
    EXPECT_EQ(seen, std::vector<int>{401});
    EXPECT_FALSE(KorvixProxy::HasToken());
    // The login in memory stays (later calls still send the old token).
    EXPECT_TRUE(KorvixProxy::loginRes());
}

TEST_F(KorvixProxyTest, NoAnswerIsRetriedWithGrowingPausesThenAnErrorForThePlayer) {
    test::RefusingPort refusing;
    Configure("http://127.0.0.1:" + std::to_string(refusing.Port()), 4);
    // Time is read from the engine's frames and not from the wall clock, because the pauses run in
    // game seconds.
    const double start = engine.Frame().Time();
    LoginRes res = Run(KorvixProxy::LoginDevice("device-3"));
    ASSERT_TRUE(res.error);
    EXPECT_EQ(res.error->error_type, KorvixProxy::kNetworkError);
    EXPECT_NE(res.error->message.find("4 attempts"), std::string::npos) << res.error->message;
    // Pauses of 1, 2 and 4 game seconds between the four attempts.
    EXPECT_GE(engine.Frame().Time() - start, 7.0);
    // The pauses add up to 1 + 2 + 4 = 7 s. The upper bound leaves less than a second for the
    // attempts themselves, so a further pause after the last attempt would fail here.
    EXPECT_LT(engine.Frame().Time() - start, 8.0);
    EXPECT_EQ(KorvixProxy::RetryPause(1), 1);
    // The pause doubles with each attempt: 1, 2, 4. By attempt 20 plain doubling would give
    // 524288, hence the cap checked next.
    EXPECT_EQ(KorvixProxy::RetryPause(3), 4);
    EXPECT_EQ(KorvixProxy::RetryPause(20), 30); // capped
}

TEST_F(KorvixProxyTest, EveryAttemptSignsAFreshMillisecond) {
    // Both locals are declared before the server, so they outlive the threads whose handler uses
    // them.
    std::vector<std::string> signatures;
    std::mutex mutex;
    FakeServer fake([&](httplib::Server& http) {
        http.Post("/kx/user/login", [&](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on the server's threads, not on the one that runs the frames.
            std::lock_guard lock(mutex);
            signatures.push_back(request.get_header_value(std::string(protocol::kSignatureHeader)));
            // Two empty refusals, then an answer.
            response.status = signatures.size() < 3 ? 503 : 200;
            if (signatures.size() >= 3) response.set_content(R"({"user":{"uid":"u1","session":{"session_token":"t"}}})", "application/json");
        });
    });
    Configure("http://127.0.0.1:" + std::to_string(fake.port));
    LoginRes res = Run(KorvixProxy::LoginDevice("device-4"));
    ASSERT_FALSE(res.error);
    // The pushes bring the size to 1, 2 and 3, so the answers are 503, 503 and 200. Three requests
    // mean that both refusals were retried, within the default limit of five attempts.
    ASSERT_EQ(signatures.size(), 3u);
    // A set drops duplicates, so a signature reused by a retry would make it smaller than three.
    EXPECT_EQ(std::set<std::string>(signatures.begin(), signatures.end()).size(), 3u);
}

TEST_F(KorvixProxyTest, BadAnswersAreClearErrorsAndLoseNothing) {
    struct Case {
        int status;
        const char* body;
        const char* contains;
    };
    // The rows are a page that is not JSON, JSON cut off in the middle, a field of the wrong type
    // and an array where an object belongs. They share one error type and differ in the text that
    // the message must contain.
    const Case cases[] = {{500, "<html>Internal Server Error</html>", "HTTP 500"},
                          {200, "{\"storage\": {\"content_key\": ", "HTTP 200"},
                          {200, "{\"storages\": 7}", "storages"},
                          {502, "[]", "HTTP 502"}};
    // Logs in at the real server first, so that there is a stored login which a bad answer could
    // wrongly delete.
    const LoginRes res = LoginAs("device-5");
    for (const Case& c : cases) {
        // Each case gets its own server, destroyed at the end of the pass, so the reference to `c`
        // stays valid for as long as the handler can run.
        FakeServer fake([&](httplib::Server& http) {
            http.Get(R"(/kx/user/me/storage/.*)", [&](const httplib::Request&, httplib::Response& response) {
                response.status = c.status;
                response.set_content(c.body, "application/json");
            });
        });
        Configure("http://127.0.0.1:" + std::to_string(fake.port));
        StorageRes answer = Run(KorvixProxy::DownloadDoc("Version"));
        ASSERT_TRUE(answer.error) << c.body;
        EXPECT_EQ(answer.error->error_type, KorvixProxy::kBadAnswer) << c.body;
        EXPECT_NE(answer.error->message.find(c.contains), std::string::npos) << answer.error->message;
        // The login stands.
        EXPECT_TRUE(KorvixProxy::HasToken());
    }
}

TEST_F(KorvixProxyTest, RequestBodiesHaveTheProtocolsShape) {
    const KorvixProxy::Form form = KorvixProxy::MultipartForm("introduction", "3");
    EXPECT_NE(form.body.find("name=\"introduction\"\r\n"), std::string::npos);
    // The value follows the blank line that ends the part's headers, and the boundary with two
    // trailing dashes closes the form.
    EXPECT_NE(form.body.find("\r\n\r\n3\r\n--" + form.boundary + "--"), std::string::npos);
    EXPECT_NE(KorvixProxy::MultipartForm("a", "b").boundary, form.boundary);
    // The leading 0 and the two empty strings of each entry do not appear in the text: fields at
    // their default are left out, and the quotes inside the content are escaped.
    EXPECT_EQ(protocol::WriteMessageList(std::vector<StorageInfo>{{0, "Version", "{\"version\":1}", "", ""}, {0, "Game", "{}", "", ""}}),
              R"([{"content_key":"Version","content_value":"{\"version\":1}"},{"content_key":"Game","content_value":"{}"}])");
}

} // namespace
} // namespace nomlet
