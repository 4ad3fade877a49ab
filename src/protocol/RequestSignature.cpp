#include "protocol/RequestSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/Settings.h"

namespace nomlet::protocol {

namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

Error Refusal(SignatureRefusal why, std::string message) { return MakeError(std::move(message), static_cast<int>(why)); }

std::string SignText(std::string_view appId, std::string_view timeText, std::string_view data) {
    std::string message;
    message.reserve(appId.size() + timeText.size() + data.size());
    message.append(appId).append(timeText).append(data);
    return message;
}

} // namespace

std::string ComputeSha256Hmac(std::string_view key, std::string_view data) {
    static const unsigned char kNoBytes = 0; // OpenSSL wants a real pointer even for an empty key
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const unsigned char* keyBytes = key.empty() ? &kNoBytes : reinterpret_cast<const unsigned char*>(key.data());
    const unsigned char* dataBytes = data.empty() ? &kNoBytes : reinterpret_cast<const unsigned char*>(data.data());
    const unsigned char* done =
        HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), dataBytes, data.size(), digest, &length);
    // HMAC-SHA256 fails only when OpenSSL itself is broken (no SHA-256 at all).
    if (!done || length != 32) std::abort();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(2 * length, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0xf];
    }
    OPENSSL_cleanse(digest, sizeof digest);
    return hex;
}

std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data,
                 int64_t unixMs) {
    const std::string t = std::to_string(unixMs);
    std::string header = ComputeSha256Hmac(keySecret, SignText(appId, t, data));
    header.append(",").append(t).append(",").append(keyId);
    return header;
}

std::string Sign(std::string_view appId, std::string_view keyId, std::string_view keySecret, std::string_view data,
                 const IDeviceClock& clock) {
    return Sign(appId, keyId, keySecret, data, clock.UtcNowMs());
}

Result<SignatureHeader> SignatureHeader::Parse(std::string_view header) {
    const auto malformed = [](const char* why) {
        return Refusal(SignatureRefusal::Malformed, std::string("signature header: ") + why);
    };
    if (header.empty()) return malformed("missing");
    if (header.size() > kMaxLength) return malformed("longer than 256 characters");
    const size_t firstComma = header.find(',');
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
    if (*seconds < 1 || *seconds > 86400) {
        return MakeError("setting " + std::string(kSetting) + " must be from 1 to 86400 seconds");
    }
    return SignatureWindow{*seconds * 1000};
}

Status VerifySignature(std::string_view header, std::string_view data, std::span<const SigningKey> keys, int64_t nowMs,
                       const SignatureWindow& window) {
    Result<SignatureHeader> parsed = SignatureHeader::Parse(header);
    if (!parsed) return parsed.error();
    // Key ids are not secret (they travel in clear); the secret's digest is what is compared in
    // constant time.
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const SigningKey& k) { return k.keyId == parsed->keyId; });
    if (key == keys.end()) return Refusal(SignatureRefusal::UnknownKey, "signature: unknown key id");
    const int64_t now = std::max<int64_t>(nowMs, 0); // both times non-negative: no overflow below
    const int64_t skew = now >= parsed->unixMs ? now - parsed->unixMs : parsed->unixMs - now;
    if (skew > window.maxSkewMs) {
        return Refusal(SignatureRefusal::Stale, "signature: time stamp " + std::to_string(skew / 1000) +
                                                    " s from the server's clock, outside the window of " +
                                                    std::to_string(window.maxSkewMs / 1000) + " s");
    }
    const std::string expected = ComputeSha256Hmac(key->keySecret, SignText(key->appId, parsed->timeText, data));
    if (CRYPTO_memcmp(expected.data(), parsed->signature.data(), expected.size()) != 0) {
        return Refusal(SignatureRefusal::Mismatch, "signature: does not match the request");
    }
    return Status::Ok();
}

} // namespace nomlet::protocol
