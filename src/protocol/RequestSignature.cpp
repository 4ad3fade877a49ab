/*
 * Signs request data with a shared secret and checks such signatures. Sign hashes app id, time and
 * data with HMAC-SHA256 and joins digest, time and key id into one comma-separated header.
 * VerifySignature goes the other way: it parses the header, finds the key by its id, checks the
 * time against the window, and then recomputes the digest and compares it. ComputeSha256Hmac is
 * also the digest behind the platform identities.
 */
#include "protocol/RequestSignature.h"

// The digest alone, deprecated in favour of the providers: linking the provider layer (EVP, HMAC)
// into the game would add some 300 KB of tables for every start to relocate.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/Settings.h"

namespace nomlet::protocol {

namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

Error Refusal(SignatureRefusal why, std::string message) { return MakeError(std::move(message), static_cast<int>(why)); }

// Sign and VerifySignature both build the hashed text here, so the order cannot differ between
// them. The time comes in as text, so the verifier hashes the very digits it received.
std::string SignText(std::string_view appId, std::string_view timeText, std::string_view data) {
    std::string message;
    message.reserve(appId.size() + timeText.size() + data.size());
    message.append(appId).append(timeText).append(data);
    return message;
}

} // namespace

std::string ComputeSha256Hmac(std::string_view key, std::string_view data) {
    // HMAC (RFC 2104) over SHA-256: a key longer than the hash's block is hashed first.
    constexpr size_t kBlock = SHA256_CBLOCK;
    // The zero fill doubles as the padding HMAC asks for: a 32-byte key is followed by 32 zero
    // bytes.
    unsigned char block[kBlock] = {};
    SHA256_CTX hash;
    // A key of exactly 64 bytes is used as it is; one of 65 is replaced by its 32-byte hash, with
    // zeros after it.
    if (key.size() > kBlock) {
        SHA256_Init(&hash);
        SHA256_Update(&hash, key.data(), key.size());
        SHA256_Final(block, &hash);
    } else {
        // An empty view may hold a null pointer, which memcpy must not be given even for a length
        // of zero.
        if (!key.empty()) std::memcpy(block, key.data(), key.size());
    }
    unsigned char pad[kBlock];
    unsigned char inner[SHA256_DIGEST_LENGTH];
    unsigned char digest[SHA256_DIGEST_LENGTH];
    for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x36;
    SHA256_Init(&hash);
    SHA256_Update(&hash, pad, kBlock);
    SHA256_Update(&hash, data.data(), data.size());
    SHA256_Final(inner, &hash);
    // The outer pad is made from block again, not from the inner pad, which this loop overwrites.
    for (size_t i = 0; i < kBlock; ++i) pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&hash);
    SHA256_Update(&hash, pad, kBlock);
    SHA256_Update(&hash, inner, sizeof inner);
    SHA256_Final(digest, &hash);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(2 * sizeof digest, '0');
    for (size_t i = 0; i < sizeof digest; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0xf];
    }
    // Everything wiped here was derived from the key; only the hex digest leaves the function.
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(inner, sizeof inner);
    OPENSSL_cleanse(digest, sizeof digest);
    OPENSSL_cleanse(&hash, sizeof hash);
    return hex;
}

std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data,
                 int64_t unixMs) {
    // One text serves both the digest and the header; the two must agree or verification fails.
    const std::string t = std::to_string(unixMs);
    std::string header = ComputeSha256Hmac(keySecret, SignText(appId, t, data));
    header.append(",").append(t).append(",").append(keyId);
    return header;
}

std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data,
                 const IDeviceClock& clock) {
    return Sign(appId, keyId, keySecret, data, clock.UtcNowMs());
}

// Checks the form only; whether the key is known, the time fresh or the digest right is left to
// VerifySignature.
Result<SignatureHeader> SignatureHeader::Parse(std::string_view header) {
    const auto malformed = [](const char* why) {
        return Refusal(SignatureRefusal::Malformed, std::string("signature header: ") + why);
    };
    if (header.empty()) return malformed("missing");
    if (header.size() > kMaxLength) return malformed("longer than 256 characters");
    const size_t firstComma = header.find(',');
    // Without a first comma this is npos as well, so the one test below covers no comma, a single
    // comma and more than two.
    const size_t secondComma = firstComma == std::string_view::npos ? firstComma : header.find(',', firstComma + 1);
    if (secondComma == std::string_view::npos || header.find(',', secondComma + 1) != std::string_view::npos) {
        return malformed("expected three parts: signature, time, key id");
    }
    SignatureHeader parsed;
    const std::string_view signature = header.substr(0, firstComma);
    const std::string_view time = header.substr(firstComma + 1, secondComma - firstComma - 1);
    const std::string_view keyId = header.substr(secondComma + 1);
    if (signature.size() != 64 || !std::all_of(signature.begin(), signature.end(), IsLowerHex)) {
        return malformed("the signature is not 64 lower-case hexadecimal digits");
    }
    // 19 digits can still exceed int64_t: 9999999999999999999 passes this test, and the from_chars
    // error check below refuses it.
    if (time.empty() || time.size() > 19 || (time.size() > 1 && time[0] == '0') ||
        !std::all_of(time.begin(), time.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return malformed("the time is not a number of milliseconds");
    }
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), parsed.unixMs);
    if (error != std::errc() || end != time.data() + time.size()) return malformed("the time is not a number of milliseconds");
    if (keyId.empty() || !std::all_of(keyId.begin(), keyId.end(), [](char c) { return c > ' ' && c < 0x7f; })) {
        return malformed("the key id is empty or not printable");
    }
    parsed.signature = signature;
    parsed.timeText = time;
    parsed.keyId = keyId;
    return parsed;
}

Result<SignatureWindow> SignatureWindow::FromSettings(const Settings& settings) {
    Result<int64_t> seconds = settings.GetInt(kSetting);
    if (!seconds) return seconds.error();
    // The upper limit is one day, which also keeps the product below small: 300 seconds give a
    // window of 300000 ms.
    if (*seconds < 1 || *seconds > 86400) {
        return MakeError("setting " + std::string(kSetting) + " must be from 1 to 86400 seconds");
    }
    return SignatureWindow{*seconds * 1000};
}

// Key and time are checked before the digest, so a stale header with a wrong digest is reported as
// Stale, not Mismatch.
Status VerifySignature(std::string_view header, std::string_view data, std::span<const SigningKey> keys, int64_t nowMs,
                       const SignatureWindow& window) {
    Result<SignatureHeader> parsed = SignatureHeader::Parse(header);
    if (!parsed) return parsed.error();
    // Key ids are not secret (they travel in clear); the secret's digest is what is compared in
    // constant time.
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const SigningKey& k) { return k.keyId == parsed->keyId; });
    if (key == keys.end()) return Refusal(SignatureRefusal::UnknownKey, "signature: unknown key id");
    // A clock before 1970 counts as 0, for example -5 becomes 0; the parsed time has no sign and
    // so is never negative.
    const int64_t now = std::max<int64_t>(nowMs, 0); // both times non-negative: no overflow below
    const int64_t skew = now >= parsed->unixMs ? now - parsed->unixMs : parsed->unixMs - now;
    // The window applies in both directions and includes its edge: with 300000 ms, a stamp 300000
    // ms early or late passes and 300001 does not. The message rounds down to whole seconds.
    if (skew > window.maxSkewMs) {
        return Refusal(SignatureRefusal::Stale, "signature: time stamp " + std::to_string(skew / 1000) +
                                                    " s from the server's clock, outside the window of " +
                                                    std::to_string(window.maxSkewMs / 1000) + " s");
    }
    // The app id comes from the stored key, since the header does not carry one; a request signed
    // for another app id gives a different digest.
    const std::string expected = ComputeSha256Hmac(key->keySecret, SignText(key->appId, parsed->timeText, data));
    // Parse accepts only signatures of 64 characters, the length of expected, so the comparison
    // cannot run past either text.
    if (CRYPTO_memcmp(expected.data(), parsed->signature.data(), expected.size()) != 0) {
        return Refusal(SignatureRefusal::Mismatch, "signature: does not match the request");
    }
    return Status::Ok();
}

} // namespace nomlet::protocol
