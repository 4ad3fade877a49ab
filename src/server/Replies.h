#pragma once
// What the routes hand back: a record as JSON text with its status, and the error records every
// refusal carries. The error types are what the game and our tools compare against.

#include <string>
#include <string_view>

#include <httplib.h>

#include "protocol/KXResBase.h"
#include "protocol/MessageJson.h"
#include "server/KorvixServer.h"

namespace nomlet::server {

struct KorvixServer::Call {
    const httplib::Request& request;
    int64_t nowMs = 0;
    std::string token; // the session token (only while the request runs; never logged)
    std::string uid;   // the session's account
};

namespace replies {

template <typename Record>
KorvixServer::Reply Ok(const Record& record) {
    return {200, protocol::WriteMessage(record), 0};
}

inline KorvixServer::Reply Fail(int status, std::string_view errorType, std::string_view message) {
    protocol::KXResBase record;
    record.SetError(errorType, message);
    return {status, protocol::WriteMessage(record), 0};
}

// The error type of an answer the HTTP layer made itself (no route ran, or it refused first).
inline std::string_view ErrorTypeOf(int status) {
    switch (status) {
    case 400: return "request.invalid";
    case 401: return "account.invalid_signature";
    case 404: return "request.not_found";
    case 405: return "request.method_not_allowed";
    case 408: return "request.timeout";
    case 413: return "request.too_large";
    case 414: return "request.uri_too_long";
    case 429: return "request.rate_limited";
    case 503: return "server.busy";
    default: return status >= 500 ? "server.error" : "request.refused";
    }
}

} // namespace replies
} // namespace nomlet::server
