#pragma once
// The identity string the TapTap platform (our stand-in) issues at each login. The game sends it
// as its device id; korvixd accepts such a login only after VerifyPlatformIdentity, so a union id
// alone, or an identity seen before, logs nobody in:
//
//     "tap1." unionId "." issuedMs "." nonce "." HMAC-SHA256(platformKey, everything before the last ".")
//
// unionId: 1 to 64 of [A-Za-z0-9_-]; issuedMs: Unix milliseconds in decimal; nonce: 32 lower-case
// hex (128 random bits); the digest: 64 lower-case hex. The key is the platform key's text, held
// by the platform and the server only (a keys file, never source code or a log). An identity is
// a credential: it is never logged either.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet::protocol {

inline constexpr std::string_view kPlatformIdentityPrefix = "tap1.";
inline constexpr size_t kMaxPlatformIdentityLength = 256;
inline constexpr size_t kMaxUnionIdLength = 64;

struct PlatformIdentity {
    std::string unionId;
    int64_t issuedMs = 0;
    std::string nonce;
};

// Whether a device id claims to be a platform identity (and must then pass the check).
bool LooksLikePlatformIdentity(std::string_view deviceId);
bool IsValidUnionId(std::string_view unionId);

// A fresh random union id: "tap_" and 24 lower-case hex.
Result<std::string> NewUnionId();

// A fresh identity with a random nonce; fails only when the system has no random bytes or the
// union id is not valid.
Result<std::string> IssuePlatformIdentity(std::string_view unionId, int64_t issuedMs, std::string_view key);
// The same with a given nonce (32 lower-case hex).
std::string SignPlatformIdentity(std::string_view unionId, int64_t issuedMs, std::string_view nonce, std::string_view key);

// Why an identity was refused; the value is the refusal's error code.
enum class IdentityRefusal : int {
    Malformed = 1, // not the form above
    Mismatch,      // the digest does not match (tampered, or another key)
    Expired,       // issued longer than maxAgeMs ago
    Future,        // issued more than maxFutureMs ahead of the checker's clock
};

struct IdentityWindow {
    int64_t maxAgeMs = 10 * 60 * 1000;
    int64_t maxFutureMs = 60 * 1000; // clocks of platform and server drift apart a little
};

// The form, the digest (compared in constant time) and the age. Whether the nonce was seen before
// is the caller's to check. The refusal's message never quotes the identity.
Result<PlatformIdentity> VerifyPlatformIdentity(std::string_view identity, std::string_view key, int64_t nowMs,
                                                const IdentityWindow& window);

// The platform key file: {"platformKey": TEXT}, TEXT 32 to 256 printable characters, readable by
// its owner only. Its errors never quote the key.
Result<std::string> ReadPlatformKey(const std::filesystem::path& file);
// Makes the file (mode 0600) with a fresh random key when there is none; an existing file is left
// as it is. True when it was made now.
Result<bool> CreatePlatformKeyFile(const std::filesystem::path& file);

} // namespace nomlet::protocol
