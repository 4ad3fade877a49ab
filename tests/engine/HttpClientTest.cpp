/*
 * Runs the engine's HTTP client against real servers on the loopback address and checks answers,
 * failures, cancellation and TLS. The servers answer on threads of their own, while the test
 * thread drives the engine: a test spawns a coroutine that awaits Send, then alternates Step with
 * a short wait on the network until its condition holds. A gate shared by both sides keeps one
 * route from answering, which lets a test catch a transfer in mid-flight. The gate has to be open
 * before the server is torn down, or the waiting handler would hold up the server's thread.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/RefusingPort.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/HttpClient.h"

namespace nomlet {
namespace {

using namespace std::chrono_literals;

constexpr double kFrame = 1.0 / 30.0;

// A cpp-httplib server on 127.0.0.1 and a port the system picked, serving from its own thread.
class LoopbackServer {
public:
    // Takes ownership of the server. The parameter lets a test pass an SSLServer and use it
    // through the same Server interface.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    ~LoopbackServer() {
        // Without a successful Start there is no thread, so there is nothing to stop or join.
        // Otherwise the join must come before server_ is freed, because the thread is still
        // running inside it.
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }

    httplib::Server& operator*() { return *server_; }
    httplib::Server* operator->() { return server_.get(); }

    // Call after the routes are in place.
    void Start() {
        // Binding happens on the calling thread, so port_ is settled before the server thread
        // exists and Url can read it without a lock.
        port_ = server_->bind_to_any_port("127.0.0.1");
        // A fatal assertion returns from Start alone: the caller carries on, but no thread has
        // been created.
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only reaches a server whose accept loop runs.
        while (!server_->is_running()) std::this_thread::yield();
    }
    // Meaningful only after Start; until then the port is 0.
    std::string Url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A handler that holds its answer until released (or the fixture ends).
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex. Nothing sets it back to false, so once opened the gate lets later requests
    // straight through.
    bool open = false;
    // Tells the test thread that a request has reached the handler. It is written without the
    // mutex, hence atomic.
    std::atomic<bool> entered{false};

    void Wait() {
        entered = true;
        std::unique_lock lock(mutex);
        // The predicate covers spurious wakeups and a gate that was opened before the handler got
        // here.
        changed.wait(lock, [&] { return open; });
    }
    void Open() {
        {
            // Setting the flag under the lock keeps a handler from missing the wakeup between
            // testing the flag and going to sleep.
            std::lock_guard lock(mutex);
            open = true;
        }
        // Wakes all waiters, since several requests may be held at once, each on its own server
        // thread.
        changed.notify_all();
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server->Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 202;
            res.set_header("X-Reply", "yes");
            // Joins header and query value with single spaces, so a missing X-Custom leaves two
            // spaces in a row.
            res.set_content("hello " + req.get_header_value("X-Custom") + " " + req.get_param_value("who"), "text/plain");
        });
        // Reports what arrived as method|content type|body, so one string comparison checks all
        // three.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        };
        server->Post("/echo", echo);
        server->Put("/echo", echo);
        server->Patch("/echo", echo);
        server->Delete("/echo", echo);
        server->Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            const auto avatar = req.get_file_value("avatar");
            res.set_content(req.get_file_value("nickname").content + "|" + avatar.filename + "|" + avatar.content_type +
                                "|" + avatar.content,
                            "text/plain");
        });
        server->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"error":"none here"})", "application/json");
        });
        server->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // Captures the fixture to reach its gate, which is why gate is declared before server and
        // so destroyed after it.
        server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content("late", "text/plain");
        });
        // Comes last, once every route is registered.
        server.Start();
    }
    // Runs before the members are destroyed. A handler still waiting at the gate would otherwise
    // keep the server's destructor from finishing its join.
    void TearDown() override { gate.Open(); }

    // Steps frames until `done`, waiting on the network in between; false after 10 s of wall time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The condition is tested before the clock, so one that already holds returns true without
        // stepping a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step(kFrame);
            engine.Http().WaitForActivity(20ms);
        }
        return true;
    }

    // Sends one request and drives the engine until its answer is in. The result may be a failure,
    // which callers check for themselves.
    Result<HttpResponse> Exchange(HttpRequest request) {
        // Copied because request is moved into Send, while the failure text below still needs the
        // address.
        const std::string url = request.url;
        // Empty means no answer yet, which is different from an answer that holds an error.
        std::optional<Result<HttpResponse>> answer;
        engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> { answer.emplace(co_await engine.Http().Send(std::move(request))); }));
        EXPECT_TRUE(RunUntil([&] { return answer.has_value(); })) << "no answer from " << url;
        // EXPECT_TRUE does not leave the function, so a timed-out wait arrives here and must not
        // read the empty optional.
        if (!answer) return MakeError("no answer");
        return std::move(*answer);
    }

    static HttpRequest Get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        return request;
    }

    Gate gate;
    // The server outlives the engine: closing the client's kept-alive connections first lets the
    // server stop at once.
    LoopbackServer server;
    Engine engine;
};

TEST_F(HttpClientTest, GetCarriesHeadersBothWaysAndReturnsStatusAndBody) {
    HttpRequest request = Get(server.Url("/hello?who=nomlet"));
    request.headers.Add("X-Custom", "from-client");
    Result<HttpResponse> answer = Exchange(std::move(request));
    ASSERT_TRUE(answer.ok()) << answer.message();
    EXPECT_EQ(answer->status, 202);
    EXPECT_EQ(answer->body, "hello from-client nomlet");
    // Names compare without regard to case.
    EXPECT_EQ(answer->headers.Get("x-reply"), "yes");
    EXPECT_EQ(answer->headers.Get("CONTENT-TYPE"), "text/plain");
    EXPECT_FALSE(answer->headers.Has("X-Absent"));
}

TEST_F(HttpClientTest, RawBodiesGoOutWithTheirMethodAndContentType) {
    struct Row {
        const char* method;
        const char* body;        // nullptr: a large body
        const char* contentType; // nullptr: the caller sets none
        const char* expected;    // nullptr: the large body echoed
    };
    const Row rows[] = {
        {"POST", R"({"a":1})", nullptr, R"(POST|application/octet-stream|{"a":1})"},
        {"POST", "", nullptr, "POST|application/octet-stream|"},
        {"PUT", "x=1", "application/json", "PUT|application/json|x=1"},
        {"PATCH", "p", nullptr, "PATCH|application/octet-stream|p"},
        {"DELETE", "", nullptr, "DELETE||"},
        {"POST", nullptr, "text/plain", nullptr}, // a large body, sent in many pieces
    };
    // 200000 bytes, built once and used both as the body sent and in the expected echo.
    const std::string large(200000, 'b');
    for (const Row& row : rows) {
        HttpRequest request;
        request.method = row.method;
        request.url = server.Url("/echo");
        // A null body selects the large one, while "" is a real, empty body. The rows show that an
        // empty POST still gets the default content type and an empty DELETE gets none:
        // "DELETE||".
        request.body = row.body ? row.body : large;
        if (row.contentType) request.headers.Set("Content-Type", row.contentType);
        Result<HttpResponse> answer = Exchange(std::move(request));
        ASSERT_TRUE(answer.ok()) << row.method << ": " << answer.message();
        EXPECT_EQ(answer->status, 200) << row.method;
        EXPECT_EQ(answer->body, row.expected ? std::string(row.expected) : "POST|text/plain|" + large) << row.method;
    }
}

TEST_F(HttpClientTest, MultipartFormCarriesFieldsAndFiles) {
    HttpRequest request;
    request.method = "POST";
    request.url = server.Url("/form");
    request.form.push_back({"nickname", "Chomper", std::nullopt, std::nullopt});
    // The explicit length 9 counts \x89, PNG, the zero byte and data. Without it the string would
    // end at the zero byte, and the test would not show that binary content survives.
    request.form.push_back({"avatar", std::string("\x89PNG\0data", 9), "face.png", "image/png"});
    Result<HttpResponse> answer = Exchange(std::move(request));
    ASSERT_TRUE(answer.ok()) << answer.message();
    // 36 is 8 for "Chomper|", 9 for "face.png|", 10 for "image/png|" and 9 for the file's bytes.
    EXPECT_EQ(answer->body, std::string("Chomper|face.png|image/png|\x89PNG\0data", 36));
}

TEST_F(HttpClientTest, ErrorStatusIsAResponseNotAFailure) {
    Result<HttpResponse> answer = Exchange(Get(server.Url("/missing")));
    // ok() speaks for the exchange, not for the status, so a caller has to look at status to
    // notice a 404.
    ASSERT_TRUE(answer.ok()) << answer.message();
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, R"({"error":"none here"})");
}

TEST_F(HttpClientTest, ExchangesInFlightTogetherEachGetTheirOwnAnswer) {
    std::vector<Result<HttpResponse>> answers;
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        std::vector<Task<Result<HttpResponse>>> exchanges;
        for (const char* who : {"a", "b", "c"}) exchanges.push_back(engine.Http().Send(Get(server.Url(std::string("/hello?who=") + who))));
        // All three tasks are handed over together, and answers is filled only when the whole set
        // is done. That is why the wait below can test for size 3.
        answers = co_await WhenAll(std::move(exchanges));
    }));
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 3; }));
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(answers[i].ok()) << answers[i].message();
        // No X-Custom is sent, so the two separators meet: "hello  a" for index 0, "hello  b" for
        // index 1. The match by index also shows that the answers keep the order of the tasks.
        EXPECT_EQ(answers[i]->body, std::string("hello  ") + "abc"[i]);
    }
    EXPECT_EQ(engine.Http().InFlight(), 0u);
}

using test::RefusingPort;

TEST_F(HttpClientTest, FailuresAreResultsWithTheirKindAndAClearMessage) {
    // Stays alive for the whole test, as the refused row depends on its port.
    RefusingPort refusing;
    ASSERT_GT(refusing.Port(), 0);
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x";
    struct Row {
        std::string label;
        HttpRequest request;
        HttpFailure kind;
        std::string messageStart;
        std::string messagePart;
    };
    // The row expects the message to start with refusedUrl and a colon, so the query has to be cut
    // off and not merely masked.
    HttpRequest refused = Get(refusedUrl + "?token=hunter2");
    HttpRequest slow = Get(server.Url("/slow"));
    // The gate stays shut until TearDown, so only this limit can end the exchange. It is far below
    // the 10 s that RunUntil allows.
    slow.timeout = 200ms;
    HttpRequest tooLarge = Get(server.Url("/big"));
    // /big answers with 4096 bytes, well over this limit.
    tooLarge.maxResponseBytes = 1000;
    HttpRequest badHeader = Get(server.Url("/hello"));
    // Sent as it stands, the CR LF would end this field and turn the rest of the value into a
    // header of its own.
    badHeader.headers.Add("X-Evil", "a\r\nInjected: yes");
    HttpRequest badMethod = Get(server.Url("/hello"));
    // The space would put a second target into the request line. The expected message starts with
    // "HTTP request to " and so does not repeat the bad method.
    badMethod.method = "GET /other";
    HttpRequest bothBodies = Get(server.Url("/form"));
    bothBodies.method = "POST";
    bothBodies.body = "raw";
    bothBodies.form.push_back({"a", "b", std::nullopt, std::nullopt});
    std::vector<Row> rows;
    rows.push_back({"refused", refused, HttpFailure::Connect, "GET " + refusedUrl + ": ", "connection refused"});
    rows.push_back({"timeout", slow, HttpFailure::Timeout, "GET " + server.Url("/slow") + ": ", "timed out"});
    rows.push_back({"too large", tooLarge, HttpFailure::TooLarge, "GET " + server.Url("/big") + ": ", "longer than 1000 bytes"});
    // A URL that does not parse is quoted in the message, which keeps even an empty one visible.
    rows.push_back({"empty url", Get(""), HttpFailure::BadRequest, "GET \"\": ", "bad URL"});
    rows.push_back({"no scheme", Get("127.0.0.1/x"), HttpFailure::BadRequest, "GET \"127.0.0.1/x\": ", "bad URL"});
    rows.push_back({"other scheme", Get("file:///etc/passwd"), HttpFailure::BadRequest, "GET file:///etc/passwd: ", "only http and https"});
    rows.push_back({"bad header", badHeader, HttpFailure::BadRequest, "GET " + server.Url("/hello") + ": ", "bad header field \"X-Evil\""});
    rows.push_back({"bad method", badMethod, HttpFailure::BadRequest, "HTTP request to ", "not a single token"});
    rows.push_back({"two bodies", bothBodies, HttpFailure::BadRequest, "POST ", "either a raw body or a form"});
    for (Row& row : rows) {
        // Passes a copy, so each row keeps its request.
        Result<HttpResponse> answer = Exchange(row.request);
        ASSERT_FALSE(answer.ok()) << row.label;
        EXPECT_EQ(HttpFailureOf(answer.error()), row.kind) << row.label << ": " << answer.message();
        EXPECT_TRUE(answer.message().starts_with(row.messageStart)) << row.label << ": " << answer.message();
        EXPECT_NE(answer.message().find(row.messagePart), std::string::npos) << row.label << ": " << answer.message();
        // Query strings may carry secrets; messages never show them.
        EXPECT_EQ(answer.message().find("hunter2"), std::string::npos) << answer.message();
    }
    // Checked after all rows: neither a timeout nor an oversized answer may leave its transfer
    // behind.
    EXPECT_EQ(engine.Http().InFlight(), 0u);
}

TEST_F(HttpClientTest, CancelledChainDropsItsTransferAndNeverResumes) {
    auto scope = std::make_unique<TaskScope>("owner");
    bool resumed = false;
    scope->Spawn(LambdaTask([&]() -> Task<void> {
        Result<HttpResponse> answer = co_await engine.Http().Send(Get(server.Url("/slow")));
        resumed = true;
    }));
    // Waits until the handler has the request. Cancelling earlier could test a transfer that never
    // reached the server.
    ASSERT_TRUE(RunUntil([&] { return gate.entered.load(); }));
    EXPECT_EQ(engine.Http().InFlight(), 1u);
    // Destroying the scope cancels the suspended chain. The count is read after one more frame, so
    // the test does not ask for it to drop at once.
    scope.reset();
    engine.Step(kFrame);
    EXPECT_EQ(engine.Http().InFlight(), 0u);
    // Even an answer that arrives now finds nobody to resume.
    gate.Open();
    // Gives the late answer several frames in which it could wrongly resume the coroutine.
    // Checking straight after Open would prove little.
    for (int i = 0; i < 5; ++i) {
        engine.Step(kFrame);
        engine.Http().WaitForActivity(20ms);
    }
    EXPECT_FALSE(resumed);
}

TEST_F(HttpClientTest, EngineShutdownWithAnExchangeInFlightFreesIt) {
    // Under the sanitizers this shows that neither the transfer nor the suspended frame leaks or is
    // touched after the engine is gone.
    auto local = std::make_unique<Engine>();
    bool resumed = false;
    local->Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        (void)co_await Engine::Current().Http().Send(Get(server.Url("/slow")));
        resumed = true;
    }));
    // A loop of its own, because RunUntil steps the fixture's engine and this exchange belongs to
    // local.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!gate.entered && std::chrono::steady_clock::now() < deadline) {
        local->Step(kFrame);
        local->Http().WaitForActivity(20ms);
    }
    // The loop also ends at the deadline, so this makes sure the engine is really destroyed with a
    // request in flight.
    ASSERT_TRUE(gate.entered);
    // The gate is still shut here, so no answer can have arrived first.
    local.reset();
    EXPECT_FALSE(resumed);
}

// A self-signed certificate for 127.0.0.1, made fresh for the test.
struct SelfSigned {
    // Both pointers are owned here and freed in the destructor. OpenSSL returns null on failure,
    // which the test checks before using them.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SelfSigned() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so expiry is not what makes the client refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        // The first -1 takes the length from the terminating zero, the second appends the entry at
        // the end, and 0 starts a new name component.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // An issuer equal to the subject is what makes the certificate self-signed: no known
        // authority stands behind it.
        X509_set_issuer_name(cert, name);
        // Comes last because the signature covers the fields set above; changing one afterwards
        // would make it invalid.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST_F(HttpClientTest, TlsPeerWithAnUntrustedCertificateIsRefused) {
    // Declared before the server, so the key and certificate are freed after it.
    SelfSigned identity;
    ASSERT_TRUE(identity.key && identity.cert);
    LoopbackServer tls(std::make_unique<httplib::SSLServer>(identity.cert, identity.key));
    // The cast holds because this server was built as an SSLServer just above. The check separates
    // a bad test setup from a refusal by the client.
    ASSERT_TRUE(static_cast<httplib::SSLServer&>(*tls).is_valid());
    std::atomic<bool> served{false};
    tls->Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("should not arrive", "text/plain");
    });
    tls.Start();
    Result<HttpResponse> answer = Exchange(Get(tls.Url("/secret", "https")));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(HttpFailureOf(answer.error()), HttpFailure::Tls) << answer.message();
    // The client has to give up during the handshake, before it sends the request. An error
    // reported after the handler ran would be too late.
    EXPECT_FALSE(served);
}

} // namespace
} // namespace nomlet
