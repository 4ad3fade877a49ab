#pragma once
// A real korvixd on a free loopback port over a fresh store, and a client that signs as the game
// does. The server's clock is the test's: `now` moves only when a test moves it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include "protocol/KorvixHeaders.h"
#include "protocol/LoginRes.h"
#include "protocol/MessageJson.h"
#include "protocol/RequestSignature.h"
#include "server/KorvixServer.h"
#include "server/ServingThread.h"
#include "server/StoreFixture.h"

namespace nomlet::server::test {

inline constexpr int64_t kServerNow = 1767225600000; // 2026-01-01T00:00:00Z
inline const protocol::SigningKey kKey{"NOMLETTESTAPP001", "0123456789abcdef", "00112233445566778899aabbccddeeff"};
inline const protocol::SigningKey kOldKey{"NOMLETTESTAPP001", "fedcba9876543210", "ffeeddccbbaa99887766554433221100"};

struct Answer {
    int status = 0; // 0: no answer at all
    std::string body;
    httplib::Headers headers;
    std::string Header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    // The error_type of the answer's error record ("" when it has none or is not JSON).
    std::string ErrorType() const;
};

struct Signed {
    std::string method = "GET";
    std::string path;
    std::string body;
    std::string token;
    std::string contentType = "application/octet-stream"; // what the game's HTTP layer sends
    protocol::SigningKey key = kKey;
    int64_t signedMs = kServerNow;
    std::string signature; // set to send this header instead of signing
    int port = 0;          // another server than the fixture's
};

class ServerTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual ServerOptions Options() const;

    Answer Send(const Signed& request);
    // The millisecond of the next request: every request signs a fresh one, as the game does.
    int64_t NextMs() { return kServerNow + (++sequence_); }
    Answer Get(const std::string& path, const std::string& token) {
        return Send({"GET", path, "", token, "application/octet-stream", kKey, NextMs(), ""});
    }
    Answer Post(const std::string& path, const std::string& body, const std::string& token, const char* method = "POST") {
        return Send({method, path, body, token, "application/octet-stream", kKey, NextMs(), ""});
    }
    // A device login; returns the stored login record.
    protocol::LoginRes Login(const std::string& device);

    nomlet::test::TempDir dir;
    std::unique_ptr<SqlStore> store;
    std::unique_ptr<KorvixServer> server;
    std::unique_ptr<ServingThread> serving;
    std::atomic<int64_t> now{kServerNow};

private:
    int64_t sequence_ = 0;
};

} // namespace nomlet::server::test
