#pragma once
// The engine's HTTP client: many exchanges at once on one libcurl multi handle, driven without
// blocking once per frame by the engine (Engine::Http()), each awaited from a task:
//
//     Result<HttpResponse> answer = co_await Engine::Current().Http().Send(std::move(request));
//
// Every status a server sends is a response; an exchange that got no complete answer (bad URL,
// unknown host, refused connection, time-out, TLS failure, over-long body) is an error whose code
// is an HttpFailure and whose message names the method, the URL (without query or credentials)
// and the reason. Nothing throws. TLS peers are always verified against the system's authorities.
//
// The transfer belongs to the awaiting task chain: when the chain is cancelled (its scope is
// destroyed), the transfer is dropped at the next poll and nothing resumes. Main thread only.

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Result.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"

namespace nomlet {

enum class HttpFailure : int {
    BadRequest = 1, // the request could not be made: bad URL, scheme, method or header
    Resolve,        // the host name is unknown
    Connect,        // the connection was refused or the host is unreachable
    Timeout,        // the exchange took longer than its time limit
    Tls,            // the TLS handshake or the verification of the peer failed
    TooLarge,       // the response body is longer than the request allows
    Transport,      // any other failure of the exchange
};

// The failure kind of an error returned by HttpClient::Send.
inline HttpFailure HttpFailureOf(const Error& error) { return static_cast<HttpFailure>(error.code); }

class HttpClient {
public:
    HttpClient();
    // Frees every transfer still in flight; their tasks are never resumed.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Makes one exchange. The task is lazy: the request goes out when the task is awaited, and the
    // awaiting chain resumes in the due-tasks phase of the frame whose poll saw the end.
    Task<Result<HttpResponse>> Send(HttpRequest request);

    // Moves every transfer on without blocking and hands the finished ones to `scheduler`, to
    // resume in its next run of this frame; drops the transfers of cancelled chains. The engine
    // calls it once per frame, right before the due tasks run.
    void Poll(TaskScheduler& scheduler, long long frame);

    // Blocks until a transfer has network activity or one of its timers is due, at most `limit`;
    // returns at once when nothing is in flight. For loops that have nothing else to do while they
    // wait for the network (tests, a headless run).
    void WaitForActivity(std::chrono::milliseconds limit);

    // Transfers held, including abandoned ones not yet dropped by a poll.
    size_t InFlight() const { return transfers_.size(); }

private:
    struct Transfer;
    struct Exchange;

    std::shared_ptr<Transfer> Start(HttpRequest request, TaskScheduler::Entry waiter);
    void Release(Transfer& transfer);
    void DropAbandoned();

    void* multi_ = nullptr; // CURLM*, made with the first request
    std::unordered_map<void*, std::shared_ptr<Transfer>> transfers_; // by CURL* easy handle
};

} // namespace nomlet
