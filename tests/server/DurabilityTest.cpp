// The korvixd program itself: killed with SIGKILL in the middle of a write load, every write it
// acknowledged is there after it starts again.

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/BoundedJson.h"
#include "protocol/KorvixHeaders.h"
#include "protocol/LoginRes.h"
#include "protocol/MessageJson.h"
#include "protocol/RequestSignature.h"
#include "protocol/StorageRes.h"
#include "server/ServerConfig.h"
#include "server/StoreFixture.h"

extern char** environ;

namespace nomlet::server {
namespace {

const protocol::SigningKey kKey{"NOMLETTESTAPP001", "0123456789abcdef", "00112233445566778899aabbccddeeff"};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class Korvixd {
public:
    explicit Korvixd(const std::filesystem::path& settings) {
        const std::string program = NOMLET_KORVIXD;
        const std::string option = "--settings";
        const std::string file = settings.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(option.c_str()), const_cast<char*>(file.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Korvixd() { Kill(); }
    bool Started() const { return pid_ > 0; }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

struct Client {
    int port;
    httplib::Result Send(const char* method, const std::string& path, const std::string& body, const std::string& token) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(2, 0);
        client.set_read_timeout(10, 0);
        httplib::Headers headers{{std::string(protocol::kSignatureHeader), protocol::Sign(kKey.appId, kKey.keyId, kKey.keySecret, body, NowMs())}};
        if (!token.empty()) headers.emplace(std::string(protocol::kSessionTokenHeader), token);
        if (std::string(method) == "GET") return client.Get(path.c_str(), headers);
        if (std::string(method) == "PUT") return client.Put(path.c_str(), headers, body, "application/octet-stream");
        return client.Post(path.c_str(), headers, body, "application/octet-stream");
    }
    // Waits for the server to answer (it is starting up).
    bool WaitUntilUp() {
        for (int i = 0; i < 200; ++i) {
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(0, 100000);
            if (client.Get("/")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string Login(const std::string& device) {
        httplib::Result answer = Send("POST", "/kx/user/login", R"({"device":{"id":")" + device + R"("}})", "");
        if (!answer || answer->status != 200) return {};
        return protocol::ReadMessage<protocol::LoginRes>(answer->body)->SessionToken();
    }
};

TEST(DurabilityTest, EveryAcknowledgedWriteSurvivesAKillDuringTheLoad) {
    nomlet::test::TempDir dir;
    const int port = test::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    {
        std::ofstream keys(dir / "keys.json");
        keys << WriteSigningKeys({kKey});
        std::ofstream settings(dir / "korvixd.json");
        settings << R"({"log":{"enabled":false},"server":{"host":"127.0.0.1","port":)" << port << R"(,"dataDir":")"
                 << (dir / "data").string() << R"(","keysFile":")" << (dir / "keys.json").string()
                 << R"(","threads":64,"rate":{"account":{"perSecond":100000,"burst":100000}}}})";
    }
    Client client{port};
    constexpr int kWriters = 8;
    std::vector<std::string> tokens;
    std::vector<std::atomic<int>> acknowledged(kWriters);
    {
        std::error_code ignored;
        std::filesystem::create_directories(dir / "data", ignored);
        Korvixd server(dir / "korvixd.json");
        ASSERT_TRUE(server.Started());
        ASSERT_TRUE(client.WaitUntilUp());
        for (int w = 0; w < kWriters; ++w) {
            tokens.push_back(client.Login("writer-" + std::to_string(w)));
            ASSERT_FALSE(tokens.back().empty());
        }
        std::atomic<bool> stop{false};
        std::atomic<int> total{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int n = 1; !stop; ++n) {
                    const std::string body = R"([{"content_key":"Counter","content_value":")" + std::to_string(n) + R"("}])";
                    httplib::Result answer = client.Send("PUT", "/kx/user/me/text_storage/bulk", body, tokens[w]);
                    if (!answer) return; // the server is gone
                    if (answer->status == 200) {
                        acknowledged[w] = n;
                        ++total;
                    }
                }
            });
        }
        while (total < 400) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.Kill(); // in the middle of the load
        stop = true;
        for (auto& writer : writers) writer.join();
    }
    Korvixd again(dir / "korvixd.json");
    ASSERT_TRUE(client.WaitUntilUp());
    for (int w = 0; w < kWriters; ++w) {
        httplib::Result answer = client.Send("GET", "/kx/user/me/storage/Counter", "", tokens[w]);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
        const int stored = std::stoi(protocol::ReadMessage<protocol::StorageRes>(answer->body)->storage->content_value);
        // The write in flight at the kill may have landed too, never less than what was acknowledged.
        EXPECT_GE(stored, acknowledged[w].load()) << "writer " << w;
        EXPECT_LE(stored, acknowledged[w].load() + 1) << "writer " << w;
    }
}

} // namespace
} // namespace nomlet::server
