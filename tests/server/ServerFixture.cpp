/*
 * Runs a KorvixServer over a fresh store for each test and talks to it over HTTP. SetUp opens the
 * store, binds the server and then starts the serving thread; TearDown stops them in reverse
 * order. Options is virtual and is read in SetUp, so a derived fixture can change settings before
 * the server is built. Requests end in Send, which signs them, uses a new client each time and
 * turns the reply into an Answer.
 */
#include "server/ServerFixture.h"

#include "engine/BoundedJson.h"

namespace nomlet::server::test {

std::string Answer::ErrorType() const {
    Result<nlohmann::json> json = ParseBoundedJson(body, "answer");
    if (!json || !json->is_object() || !json->contains("error")) return {};
    // Each check guards the next access, since reading a missing key through a const json is
    // undefined.
    const nlohmann::json& error = (*json)["error"];
    return error.is_object() && error.contains("error_type") && error["error_type"].is_string() ? error["error_type"].get<std::string>()
                                                                                                : std::string();
}

ServerOptions ServerTest::Options() const {
    ServerOptions options;
    // Port 0 lets the system pick a free port, which Send then asks the server for.
    options.port = 0;
    options.keys = {kKey, kOldKey};
    options.threads = 32;
    options.perAccount = {1000, 1000};
    options.perAddress = {100000, 100000};
    options.maxBodyBytes = 64 * 1024;
    return options;
}

void ServerTest::SetUp() {
    std::string skip;
    store = OpenFreshStore(GetParam(), dir, &skip);
    // No store with a reason means skip; no store without one fails at the next line.
    if (!store && !skip.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << skip;
    ASSERT_TRUE(store);
    server = std::make_unique<KorvixServer>(*store, Options(), nullptr, [this] { return now.load(); });
    Status bound = server->Bind();
    ASSERT_TRUE(bound) << bound.message();
    serving = std::make_unique<ServingThread>(*server);
}

void ServerTest::TearDown() {
    // The thread works on the server by reference, so it must end first. After a skipped SetUp
    // both pointers are null and the resets do nothing.
    serving.reset();
    server.reset();
}

Answer ServerTest::Send(const Signed& request) {
    httplib::Client client("127.0.0.1", request.port != 0 ? request.port : server->Port());
    client.set_read_timeout(30, 0);
    httplib::Headers headers;
    headers.emplace(std::string(protocol::kSignatureHeader),
                    request.signature.empty()
                        ? protocol::Sign(request.key.appId, request.key.keyId, request.key.keySecret, request.body, request.signedMs)
                        : request.signature);
    if (!request.token.empty()) headers.emplace(std::string(protocol::kSessionTokenHeader), request.token);
    // A method other than GET or PUT goes out as POST.
    httplib::Result result = request.method == "GET"  ? client.Get(request.path.c_str(), headers)
                             : request.method == "PUT" ? client.Put(request.path.c_str(), headers, request.body, request.contentType.c_str())
                                                       : client.Post(request.path.c_str(), headers, request.body, request.contentType.c_str());
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.headers = result->headers;
    return answer;
}

protocol::LoginRes ServerTest::Login(const std::string& device) {
    const std::string body = R"({"device":{"id":")" + device + R"("},"login_device_id":")" + device + R"("})";
    Answer answer = Post("/kx/user/login", body, "");
    EXPECT_EQ(answer.status, 200) << answer.body;
    Result<protocol::LoginRes> login = protocol::ReadMessage<protocol::LoginRes>(answer.body);
    EXPECT_TRUE(login) << login.message();
    return login ? std::move(login).value() : protocol::LoginRes{};
}

} // namespace nomlet::server::test
