/*
 * Take refills a key's bucket for the time since its last use, then spends one token or reports
 * the wait. One mutex covers the map, and Sweep relies on Take already holding it.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace nomlet::server {

void RateLimiter::Sweep(int64_t nowMs) {
    // Once a minute: a bucket that has refilled completely is the same as no bucket.
    if (nowMs - lastSweepMs_ < 60000) return;
    lastSweepMs_ = nowMs;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double refilled = it->second.tokens + (nowMs - it->second.atMs) / 1000.0 * limit_.perSecond;
        it = refilled >= limit_.burst ? buckets_.erase(it) : std::next(it);
    }
}

int64_t RateLimiter::Take(const std::string& key, int64_t nowMs) {
    if (limit_.perSecond <= 0) return 0;
    std::lock_guard lock(mutex_);
    Sweep(nowMs);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{limit_.burst, nowMs});
    Bucket& bucket = it->second;
    if (!fresh) {
        // A clock that steps back counts as no time passed, so it takes no tokens away.
        const double elapsed = std::max<int64_t>(nowMs - bucket.atMs, 0) / 1000.0;
        bucket.tokens = std::min(limit_.burst, bucket.tokens + elapsed * limit_.perSecond);
        bucket.atMs = std::max(bucket.atMs, nowMs);
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // Rounded up: with 0.25 tokens at 0.5 per second, 0.75 / 0.5 = 1.5 gives 2 seconds.
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - bucket.tokens) / limit_.perSecond)));
}

} // namespace nomlet::server
