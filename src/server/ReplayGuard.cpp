/*
 * Check keeps two containers in step under one mutex: a set that answers whether a key was seen,
 * and a multimap ordered by time that tells Expire what to drop.
 */
#include "server/ReplayGuard.h"

#include "server/Crypto.h"

namespace nomlet::server {

std::string ReplayGuard::KeyOf(std::string_view signatureHeader, std::string_view token, std::string_view method,
                               std::string_view target, std::string_view body) {
    // Each part is length-prefixed so that no two different requests join into the same text.
    std::string text;
    for (std::string_view part : {signatureHeader, token, method, target}) {
        text.append(std::to_string(part.size())).append(":").append(part);
    }
    // A digest has a fixed length and comes last, so it needs no prefix.
    text.append(Sha256Hex(body));
    return Sha256Hex(text);
}

void ReplayGuard::Expire(int64_t nowMs) {
    // A key is still held in its last millisecond: signed at 1000 with a window of 500, it goes at
    // 1501.
    while (!byExpiry_.empty() && byExpiry_.begin()->first < nowMs) {
        seen_.erase(byExpiry_.begin()->second);
        byExpiry_.erase(byExpiry_.begin());
    }
}

ReplayGuard::Verdict ReplayGuard::Check(const std::string& key, int64_t signedMs, int64_t nowMs) {
    std::lock_guard lock(mutex_);
    Expire(nowMs);
    if (seen_.count(key) != 0) return Verdict::Replayed;
    if (seen_.size() >= capacity_) return Verdict::Full;
    seen_.insert(key);
    byExpiry_.emplace(signedMs + windowMs_, key);
    return Verdict::Fresh;
}

size_t ReplayGuard::Size() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

} // namespace nomlet::server
