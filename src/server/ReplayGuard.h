#pragma once
// Refuses a signed request seen before. A signature covers only the app, its millisecond and the
// body, so honest requests share headers: different players (or different GETs) in the same
// millisecond, every new player's identical first bulk create. The guard therefore keys a request
// on the signature header together with the session token, the method, the target (path and
// query) and the body's digest; only the same request sent again matches. A key is kept until its
// time stamp leaves the signature window, after which the window refuses the request anyway.
// Memory is bounded: when full, the guard refuses new keys (the server answers "busy") rather
// than forgetting ones that are still live.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace nomlet::server {

class ReplayGuard {
public:
    enum class Verdict { Fresh, Replayed, Full };

    ReplayGuard(int64_t windowMs, size_t capacity) : windowMs_(windowMs), capacity_(capacity) {}

    // The digest of the parts of a request that make it the same request.
    static std::string KeyOf(std::string_view signatureHeader, std::string_view token, std::string_view method,
                             std::string_view target, std::string_view body);

    // Records `key` of a request signed at `signedMs`, seen at `nowMs`.
    Verdict Check(const std::string& key, int64_t signedMs, int64_t nowMs);
    size_t Size() const;

private:
    void Expire(int64_t nowMs);

    const int64_t windowMs_;
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::unordered_set<std::string> seen_;
    std::multimap<int64_t, std::string> byExpiry_;
};

} // namespace nomlet::server
