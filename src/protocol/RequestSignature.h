#pragma once
// The signature of a backend request. The client signs every request: with t its clock's Unix
// time in milliseconds, the header value is
//
//     HMAC-SHA256(keySecret, appId + t + body) as 64 lower-case hex, "," t, "," keyId
//
// where the key is the secret's text itself (its UTF-8 bytes, not a decoded value). The server
// checks it with VerifySignature: the key id must be one it knows, t must lie within its time
// window of the server's clock, and the digest must match, compared in constant time. Secrets and
// signatures never appear in a message.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/DeviceClock.h"
#include "engine/Result.h"

namespace nomlet {
class Settings;
}

namespace nomlet::protocol {

// HMAC-SHA256 of the UTF-8 bytes of `data` under the UTF-8 bytes of `key`, as 64 lower-case hex.
std::string ComputeSha256Hmac(std::string_view key, std::string_view data);

// The signature header's value for a request body `data` sent at `unixMs`.
std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data,
                 int64_t unixMs);
// The same at the clock's current time.
std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data,
                 const IDeviceClock& clock);

// A signature header taken apart; Parse accepts only the form Sign writes.
struct SignatureHeader {
    static constexpr size_t kMaxLength = 256;

    std::string signature; // 64 lower-case hex
    std::string timeText;  // t as sent (decimal, no sign, no leading zeros): the signed text
    int64_t unixMs = 0;
    std::string keyId;

    static Result<SignatureHeader> Parse(std::string_view header);
};

// A key the server accepts: the app it belongs to, its id and its secret (all settings).
struct SigningKey {
    std::string appId;
    std::string keyId;
    std::string keySecret;
};

// How far a request's time stamp may lie from the server's clock, either way: a request older
// than that is refused as stale (a replay of a captured request only works inside it).
struct SignatureWindow {
    static constexpr std::string_view kSetting = "server.signatureWindowSeconds";

    int64_t maxSkewMs = 5 * 60 * 1000;

    // Reads kSetting: a whole number of seconds from 1 to 86400.
    static Result<SignatureWindow> FromSettings(const Settings& settings);
};

// Why a signature was refused; the value is the refusal Status's error code.
enum class SignatureRefusal : int {
    Malformed = 1, // no header, or not "signature,t,keyId"
    UnknownKey,    // a key id the server does not hold
    Stale,         // t outside the window
    Mismatch,      // the digest does not match the body (or the key)
};

// Checks `header` against the request body `data` at the server's time `nowMs`. The refusal's
// message says which check failed and its code is a SignatureRefusal.
Status VerifySignature(std::string_view header, std::string_view data, std::span<const SigningKey> keys, int64_t nowMs,
                       const SignatureWindow& window);

} // namespace nomlet::protocol
