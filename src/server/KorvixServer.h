#pragma once
// korvixd's HTTP side: every path under "/kx/" on cpp-httplib. Each request passes, in order: the
// address's rate limit, the signature (known key id, time window, constant-time digest), the
// replay guard, the session (for paths that need one) and the account's rate limit; then its
// route reads the body and answers a record. Every answer, errors included, is a JSON record with
// an `error` member on failure, and carries a Date header (the game's time source). 401 means a
// bad signature or session and nothing else: the game deletes its login on any 401. One log line
// per request: method, path, status, milliseconds, account; never a token, key or body.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <string>
#include <variant>

#include "engine/Result.h"
#include "server/ChannelVerifier.h"
#include "server/IStore.h"
#include "server/RateLimiter.h"
#include "server/ReplayGuard.h"
#include "server/ServerConfig.h"

namespace httplib {
class Server;
}

namespace nomlet::server {

class KorvixServer {
public:
    using Clock = std::function<int64_t()>; // Unix milliseconds

    KorvixServer(IStore& store, ServerOptions options, std::unique_ptr<IChannelVerifier> channels = nullptr,
                 Clock clock = nullptr);
    ~KorvixServer();
    KorvixServer(const KorvixServer&) = delete;
    KorvixServer& operator=(const KorvixServer&) = delete;

    // Binds the listening socket (port 0: a free one).
    Status Bind();
    int Port() const { return port_; }
    // Serves until Stop; returns at once when Bind has not succeeded.
    void Run();
    void Stop();
    // Replaces the accepted signing keys while serving (a rotation); refused when empty.
    Status SetKeys(std::vector<protocol::SigningKey> keys);

    struct Call; // one request on its way through the checks
    struct Reply {
        int status = 200;
        std::string body; // a JSON record
        int64_t retryAfterSeconds = 0;
    };

private:
    using Route = std::function<Reply(Call&)>;
    void Handle(const std::string& pattern, const char* method, bool needsSession, Route route);
    void Routes();
    int64_t Now() const { return clock_(); }

    // The routes (KorvixRoutes.cpp).
    Reply Login(Call& call);
    // A device login whose id is a platform identity: the account link of its verified union id,
    // or the refusal to answer.
    std::variant<SocialLink, Reply> PlatformLink(const Call& call, const std::string& identity);
    Reply BindSocial(Call& call);
    Reply Deactivate(Call& call);
    Reply PlayStatusOf(Call& call);
    Reply VerifyIdentity(Call& call);
    Reply CheckName(Call& call);
    Reply UpdateProfile(Call& call);
    Reply GetEntry(Call& call);
    Reply ListEntries(Call& call);
    Reply WriteEntries(Call& call, BulkWrite mode);
    Reply PostScore(Call& call);
    Reply GetBoard(Call& call);
    Reply Messages(Call& call);
    Reply ReadMessage(Call& call);
    Reply GiftCards(Call& call);
    Reply ClaimGiftCard(Call& call);

    IStore& store_;
    ServerOptions options_;
    std::unique_ptr<IChannelVerifier> channels_;
    Clock clock_;
    std::shared_ptr<const std::vector<protocol::SigningKey>> Keys() const;

    std::unique_ptr<httplib::Server> http_;
    mutable std::mutex keysMutex_;
    std::shared_ptr<const std::vector<protocol::SigningKey>> keys_;
    ReplayGuard replay_;
    ReplayGuard identityNonces_; // the nonces of platform identities accepted, until they expire
    RateLimiter perAccount_;
    RateLimiter perAddress_;
    std::atomic<int> listenSocket_{-1};
    int port_ = 0;
};

} // namespace nomlet::server
