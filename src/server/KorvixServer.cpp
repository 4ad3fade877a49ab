/*
 * Turns a store and a set of options into a running HTTP service. The constructor installs the
 * library's hooks and registers the routes, Bind opens the port, and Run then serves until Stop. A
 * routed request gets its trace in the pre-routing hook, passes the checks in the lambda built by
 * Handle, and leaves through Send; the logger then writes the trace. Worker threads share the key
 * list, which is handed out as a snapshot under a mutex, while the trace is thread-local and needs
 * no lock.
 */
#include "server/KorvixServer.h"

#include <sys/socket.h>

#include <chrono>

#include "engine/HttpDate.h"
#include "engine/Log.h"
#include "protocol/KorvixHeaders.h"
#include "protocol/RequestSignature.h"
#include "server/Crypto.h"
#include "server/Replies.h"

namespace nomlet::server {

namespace {

// A multipart request's content type is kept under this name while the HTTP layer reads the body:
// the library would otherwise take the form apart itself and drop the body text the signature
// covers.
constexpr const char* kFormContentType = "X-Korvix-Form-Content-Type";

// The request a thread is serving, for its log line.
struct RequestTrace {
    // Steady rather than wall time, so that a clock adjustment during a request cannot distort its
    // duration.
    std::chrono::steady_clock::time_point start;
    // Empty until a session or a login names the account; the log line then shows "-".
    std::string uid;
};
// The hooks, the route and the logger of one request run on the same pool thread, so they can
// share this without passing it along.
thread_local RequestTrace tTrace;

// The default clock. It must be Unix time, because it is compared with the time stamps that
// clients sign.
int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Send(httplib::Response& res, const KorvixServer::Reply& reply, int64_t nowMs) {
    res.status = reply.status;
    res.set_header("Date", HttpDate::Format(nowMs));
    if (reply.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    res.set_content(reply.body, "application/json; charset=utf-8");
}

} // namespace

// The other members are built from options_, not from the parameter, which has been moved from by
// then. This relies on options_ being declared before them in the class.
KorvixServer::KorvixServer(IStore& store, ServerOptions options, std::unique_ptr<IChannelVerifier> channels, Clock clock)
    : store_(store), options_(std::move(options)), channels_(channels ? std::move(channels) : std::make_unique<NoChannels>()),
      clock_(clock ? std::move(clock) : Clock(SystemNowMs)), http_(std::make_unique<httplib::Server>()),
      replay_(options_.window.maxSkewMs, options_.replayCapacity),
      identityNonces_(options_.identityWindow.maxAgeMs, options_.replayCapacity), perAccount_(options_.perAccount),
      perAddress_(options_.perAddress) {
    keys_ = std::make_shared<const std::vector<protocol::SigningKey>>(options_.keys);
    httplib::Server& http = *http_;
    // As packaged, the library waits for delayed ACKs (about 40 ms a request on loopback) and
    // closes a connection after 5 requests; a game keeps one connection busy for a whole session.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(options_.keepAliveRequests);
    http.set_keep_alive_timeout(options_.keepAliveSeconds);
    http.set_read_timeout(options_.readTimeoutSeconds, 0);
    http.set_write_timeout(options_.writeTimeoutSeconds, 0);
    http.set_payload_max_length(options_.maxBodyBytes);
    const size_t threads = options_.threads;
    // The library owns and deletes the pool it gets here. The thread count is captured by value,
    // so the factory does not depend on this object.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Runs while the library is binding, before the address is taken, which is when SO_REUSEADDR
    // has to be set. The descriptor is kept because Bind listens on it a second time.
    http.set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        tTrace = RequestTrace{std::chrono::steady_clock::now(), {}};
        const int64_t now = Now();
        // Taken before the body is read, so an address over its limit costs no upload. Handled
        // ends the request here and no route runs.
        if (const int64_t wait = perAddress_.Take(req.remote_addr, now); wait > 0) {
            Reply reply = replies::Fail(429, "request.rate_limited", "too many requests from this address");
            reply.retryAfterSeconds = wait;
            Send(res, reply, now);
            return httplib::Server::HandlerResponse::Handled;
        }
        // The request object is the library's own, not const; only the header it reads to decide
        // how to read the body is moved aside (see kFormContentType).
        auto& request = const_cast<httplib::Request&>(req);
        // Drops a header of this name sent by the client, so that a value found under it later can
        // only have come from the lines below.
        request.headers.erase(kFormContentType);
        if (request.is_multipart_form_data()) {
            // A copy, because erasing the header destroys the string it is stored in.
            const std::string type = request.get_header_value("Content-Type");
            request.headers.erase("Content-Type");
            request.headers.emplace(kFormContentType, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
        // The library calls this for error statuses, including those a route chose. A body means
        // the answer is already written, and replacing it would lose its specific error type.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        Send(res, replies::Fail(res.status, replies::ErrorTypeOf(res.status), "HTTP status " + std::to_string(res.status)), Now());
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr failure) {
        std::string what = "unknown failure";
        try {
            // Rethrowing is the only way to reach the message inside an exception_ptr. Something
            // not derived from std::exception keeps the text "unknown failure". The message goes
            // to the log, while the client gets a fixed sentence.
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::Error("korvixd: {0} {1}: {2}", req.method, req.path, what);
        Send(res, replies::Fail(500, "server.error", "the server failed"), Now());
    });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        const auto elapsed = std::chrono::steady_clock::now() - tTrace.start;
        // Logged with one decimal, cut off and not rounded: 12.37 ms becomes 123.7, then 123, then
        // 12.3.
        const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
        Log::Info("korvixd: {0} {1} {2} {3} ms account={4}", req.method, req.path, res.status,
                  static_cast<double>(static_cast<int64_t>(ms * 10)) / 10, tTrace.uid.empty() ? "-" : tTrace.uid);
        // The thread goes on to other requests, and the account must not show up on their log
        // lines.
        tTrace = RequestTrace{};
    });
    Routes();
}

KorvixServer::~KorvixServer() { Stop(); }

Status KorvixServer::SetKeys(std::vector<protocol::SigningKey> keys) {
    if (keys.empty()) return MakeError("korvixd: no signing keys: every request would be refused");
    // The new list is built before the lock is taken, so readers wait only for a pointer swap. A
    // request still verifying against the old list keeps it alive through its own shared_ptr.
    auto replaced = std::make_shared<const std::vector<protocol::SigningKey>>(std::move(keys));
    std::lock_guard lock(keysMutex_);
    keys_ = std::move(replaced);
    return Status::Ok();
}

std::shared_ptr<const std::vector<protocol::SigningKey>> KorvixServer::Keys() const {
    std::lock_guard lock(keysMutex_);
    // Returns a copy of the pointer, made under the lock. The list it points to is const and never
    // changes in place, so callers read it without locking.
    return keys_;
}

Status KorvixServer::Bind() {
    // The constructor accepts an empty key list, so this is where a server without keys is
    // stopped.
    if (Keys()->empty()) return MakeError("korvixd: no signing keys: every request would be refused");
    if (options_.port == 0) {
        // The library returns the port it was given, or a negative number on failure, and Run
        // refuses to serve with either that or the initial 0.
        port_ = http_->bind_to_any_port(options_.host);
        if (port_ <= 0) return MakeError("korvixd: cannot listen on " + options_.host);
    } else {
        if (!http_->bind_to_port(options_.host, options_.port)) {
            return MakeError("korvixd: cannot listen on " + options_.host + ":" + std::to_string(options_.port));
        }
        port_ = options_.port;
    }
    // The library listens with a backlog of 5, which drops connections when hundreds arrive at
    // once; listening again on the same socket sets the backlog we want.
    if (listenSocket_ >= 0) ::listen(listenSocket_, options_.listenBacklog);
    return Status::Ok();
}

void KorvixServer::Run() {
    if (port_ > 0) http_->listen_after_bind();
}

void KorvixServer::Stop() {
    if (http_) http_->stop();
}

// Wraps a route in the shared checks and registers it. Each check that fails answers through
// refuse and returns, so a route runs only for a request that passed them all.
void KorvixServer::Handle(const std::string& pattern, const char* method, bool needsSession, Route route) {
    auto handler = [this, needsSession, route = std::move(route)](const httplib::Request& req, httplib::Response& res) {
        // The time is read once, so the signature window, replay expiry, session lookup, account
        // limit and Date header all agree, even if a check is slow.
        Call call{req, Now(), {}, {}};
        const auto refuse = [&](Reply reply) { Send(res, reply, call.nowMs); };

        // The signature first: nothing of an unsigned request is looked at.
        const std::string header = req.get_header_value(std::string(protocol::kSignatureHeader));
        // The snapshot from Keys() lives until verification returns, so a rotation in the meantime
        // cannot free the list being read.
        if (Status signature = protocol::VerifySignature(header, req.body, *Keys(), call.nowMs, options_.window);
            !signature) {
            // The exact reason goes only to the log. The client gets the same answer here as for a
            // replayed request.
            Log::Warning("korvixd: {0} {1}: refused: {2}", req.method, req.path, signature.message());
            return refuse(replies::Fail(401, "account.invalid_signature", "the request is not signed as this server expects"));
        }
        call.token = req.get_header_value(std::string(protocol::kSessionTokenHeader));
        Result<protocol::SignatureHeader> parsed = protocol::SignatureHeader::Parse(header);
        // From here on the request counts as seen, even if a later check refuses it. Sending the
        // identical request again is a replay, so a retry must be signed anew.
        const std::string key = ReplayGuard::KeyOf(header, call.token, req.method, req.target, req.body);
        const int64_t signedMs = parsed ? parsed->unixMs : call.nowMs;
        ReplayGuard::Verdict verdict = ReplayGuard::Verdict::Fresh;
        if (options_.replayInStore) {
            // The expiry is the one ReplayGuard would compute: signed at 1,000,000 with a skew of
            // 300,000 gives 1,300,000. The result is true when the key had not been recorded
            // before.
            Result<bool> fresh = store_.RecordRequest(key, signedMs + options_.window.maxSkewMs, call.nowMs);
            if (!fresh) {
                Log::Error("korvixd: {0} {1}: {2}", req.method, req.path, fresh.message());
                // A store failure refuses the request, since it could not be recorded. It must not
                // be a 401, which would cost the player the stored login.
                return refuse(replies::Fail(503, "server.busy", "the server is busy; try again later"));
            }
            verdict = *fresh ? ReplayGuard::Verdict::Fresh : ReplayGuard::Verdict::Replayed;
        } else {
            verdict = replay_.Check(key, signedMs, call.nowMs);
        }
        switch (verdict) {
        case ReplayGuard::Verdict::Fresh: break;
        case ReplayGuard::Verdict::Replayed:
            Log::Warning("korvixd: {0} {1}: refused: the same signed request was seen before", req.method, req.path);
            return refuse(replies::Fail(401, "account.invalid_signature", "the request is not signed as this server expects"));
        case ReplayGuard::Verdict::Full:
            Log::Error("korvixd: the replay guard is full ({0} requests in the window); refusing new requests", options_.replayCapacity);
            return refuse(replies::Fail(503, "server.busy", "the server is busy; try again later"));
        }
        if (needsSession) {
            // A missing token skips the store and becomes an empty result, the same as an unknown
            // session. The store is asked for the token's digest, not the token itself.
            Result<std::optional<Session>> session =
                call.token.empty() ? Result<std::optional<Session>>(std::optional<Session>()) : store_.FindSession(Sha256Hex(call.token), call.nowMs);
            // A failed lookup and a session that was not found are kept apart: the first is a 500,
            // so the game keeps its login, and only the second is a 401.
            if (!session) {
                Log::Error("korvixd: {0} {1}: {2}", req.method, req.path, session.message());
                return refuse(replies::Fail(500, "server.error", "the server failed"));
            }
            if (!session->has_value()) {
                return refuse(replies::Fail(401, protocol::KXResBase::kInvalidSession, "the session is unknown or has expired"));
            }
            call.uid = (*session)->uid;
            // Set before the account limit, so that a 429 also names its account in the log.
            tTrace.uid = call.uid;
            if (const int64_t wait = perAccount_.Take(call.uid, call.nowMs); wait > 0) {
                Reply reply = replies::Fail(429, "request.rate_limited", "too many requests from this account");
                reply.retryAfterSeconds = wait;
                return refuse(reply);
            }
        }
        const Reply reply = route(call);
        if (!call.uid.empty()) tTrace.uid = call.uid; // a login names its account only now
        Send(res, reply, call.nowMs);
    };
    // Only these three methods are known here. Another name registers nothing, so a new verb needs
    // its own branch.
    const std::string m = method;
    if (m == "GET") http_->Get(pattern, handler);
    else if (m == "POST") http_->Post(pattern, handler);
    else if (m == "PUT") http_->Put(pattern, handler);
}

void KorvixServer::Routes() {
    // Turns a member function into a Route bound to this server. The handlers hold a plain pointer
    // to it, which is one reason the class cannot be copied.
    const auto bind = [this](Reply (KorvixServer::*route)(Call&)) { return [this, route](Call& call) { return (this->*route)(call); }; };
    // Login is the one route without a session, since its caller may not have one yet.
    Handle("/kx/user/login", "POST", false, bind(&KorvixServer::Login));
    Handle("/kx/user/me/socialaccount", "POST", true, bind(&KorvixServer::BindSocial));
    Handle("/kx/user/me/deactivate", "POST", true, bind(&KorvixServer::Deactivate));
    Handle("/kx/user/me/anti_addiction/status", "GET", true, bind(&KorvixServer::PlayStatusOf));
    Handle("/kx/user/me/anti_addiction/verify", "POST", true, bind(&KorvixServer::VerifyIdentity));
    Handle("/kx/user/me/profile/check", "POST", true, bind(&KorvixServer::CheckName));
    Handle("/kx/user/me/profile/update", "POST", true, bind(&KorvixServer::UpdateProfile));
    Handle("/kx/user/me/storage", "GET", true, bind(&KorvixServer::ListEntries));
    // Patterns are regular expressions matched against the whole path, so the plain storage path
    // above does not reach this route, and the entry's key is the first capture.
    Handle("/kx/user/me/storage/(.+)", "GET", true, bind(&KorvixServer::GetEntry));
    // Both verbs share one path and one method; the verb alone decides whether existing entries
    // are kept or replaced.
    Handle("/kx/user/me/text_storage/bulk", "POST", true, [this](Call& call) { return WriteEntries(call, BulkWrite::KeepExisting); });
    Handle("/kx/user/me/text_storage/bulk", "PUT", true, [this](Call& call) { return WriteEntries(call, BulkWrite::Replace); });
    Handle("/kx/leaderboard/data", "POST", true, bind(&KorvixServer::PostScore));
    Handle("/kx/leaderboard", "POST", true, bind(&KorvixServer::GetBoard));
    Handle("/kx/system_message", "GET", true, bind(&KorvixServer::Messages));
    Handle("/kx/system_message/read", "POST", true, bind(&KorvixServer::ReadMessage));
    Handle("/kx/gift_card", "GET", true, bind(&KorvixServer::GiftCards));
    Handle("/kx/gift_card/claim", "POST", true, bind(&KorvixServer::ClaimGiftCard));
}

} // namespace nomlet::server
