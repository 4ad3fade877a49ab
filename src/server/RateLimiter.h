#pragma once
// Token buckets by key (an account, an address): each holds up to `burst` requests and refills at
// `perSecond`. A refused request learns how long until the next one would pass (Retry-After).
// Buckets that are full again are dropped, so the map holds only recently busy keys.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace nomlet::server {

struct RateLimit {
    double perSecond = 0; // 0: no limit
    double burst = 0;
};

class RateLimiter {
public:
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}

    // 0 when the request may pass; otherwise the whole seconds to wait (at least 1).
    int64_t Take(const std::string& key, int64_t nowMs);

private:
    struct Bucket {
        double tokens = 0;
        int64_t atMs = 0;
    };
    void Sweep(int64_t nowMs);

    const RateLimit limit_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    int64_t lastSweepMs_ = 0;
};

} // namespace nomlet::server
