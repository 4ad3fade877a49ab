/*
 * Issues and checks signed identity strings, and reads or creates the file that holds the signing
 * key. Issuing draws a random nonce, and SignedPart joins it with the union id and time; the HMAC
 * of that text is appended as the last part. Verification splits the string on dots, checks the
 * form of each part, recomputes the digest over the received bytes, and looks at the age last.
 * Both sides need the same key text, which ReadPlatformKey loads from the file that
 * CreatePlatformKeyFile makes.
 */
#include "protocol/PlatformIdentity.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"
#include "engine/SystemRandom.h"
#include "protocol/RequestSignature.h"

namespace nomlet::protocol {

namespace {

// Counted in raw bytes; as hex the nonce is twice as long, 32 characters, which is what the
// verifier demands.
constexpr size_t kNonceBytes = 16;
constexpr size_t kKeyBytes = 32;
// A generated key is 64 characters (kKeyBytes as hex), so it fits this range; changing either
// constant must keep that true.
constexpr size_t kMinKeyLength = 32, kMaxKeyLength = 256;

bool IsLowerHex(std::string_view text, size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The refusal's enum value becomes the error code, so a caller can tell the reasons apart without
// reading the message.
Error Refusal(IdentityRefusal why, std::string message) { return MakeError("platform identity: " + std::move(message), static_cast<int>(why)); }

// Gives two characters a byte, high half first: 0xa7 becomes "a7". The result is all lower case,
// as IsLowerHex requires.
Result<std::string> RandomHexText(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (!SystemRandomBytes(buffer.data(), buffer.size())) return MakeError("no random bytes from the system");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(2 * bytes, '0');
    for (size_t i = 0; i < bytes; ++i) {
        hex[2 * i] = kHex[buffer[i] >> 4];
        hex[2 * i + 1] = kHex[buffer[i] & 0xf];
    }
    // The raw bytes may be those of a new platform key, so they are wiped before the memory is
    // released.
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return hex;
}

// The prefix already ends in a dot, so none is added after it: union id "u1" at time 1700 gives
// "tap1.u1.1700." and then the nonce.
std::string SignedPart(std::string_view unionId, int64_t issuedMs, std::string_view nonce) {
    std::string text(kPlatformIdentityPrefix);
    text.append(unionId).append(".").append(std::to_string(issuedMs)).append(".").append(nonce);
    return text;
}

bool IsKeyText(std::string_view key) {
    return key.size() >= kMinKeyLength && key.size() <= kMaxKeyLength &&
           std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace

bool LooksLikePlatformIdentity(std::string_view deviceId) { return deviceId.starts_with(kPlatformIdentityPrefix); }

// The dot is not among the allowed characters, and the verifier relies on that when it splits an
// identity on dots.
bool IsValidUnionId(std::string_view unionId) {
    return !unionId.empty() && unionId.size() <= kMaxUnionIdLength && std::all_of(unionId.begin(), unionId.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

Result<std::string> NewUnionId() {
    // 12 bytes make 24 hex characters, so with "tap_" the id has 28, inside the 64 allowed.
    Result<std::string> hex = RandomHexText(12);
    if (!hex) return hex.error();
    return "tap_" + *hex;
}

// Checks none of its arguments; IssuePlatformIdentity validates the union id and the time before
// it calls this.
std::string SignPlatformIdentity(std::string_view unionId, int64_t issuedMs, std::string_view nonce, std::string_view key) {
    std::string text = SignedPart(unionId, issuedMs, nonce);
    const std::string digest = ComputeSha256Hmac(key, text);
    return text.append(".").append(digest);
}

Result<std::string> IssuePlatformIdentity(std::string_view unionId, int64_t issuedMs, std::string_view key) {
    if (!IsValidUnionId(unionId)) return MakeError("platform identity: a union id is 1 to 64 letters, digits, '_' or '-'");
    if (issuedMs < 0) return MakeError("platform identity: the issue time is before 1970");
    Result<std::string> nonce = RandomHexText(kNonceBytes);
    if (!nonce) return nonce.error();
    return SignPlatformIdentity(unionId, issuedMs, *nonce, key);
}

// The digest is checked before the age, so an old identity with a wrong digest is reported as
// Mismatch, not Expired. The key's own length and characters are not checked here; ReadPlatformKey
// does that.
Result<PlatformIdentity> VerifyPlatformIdentity(std::string_view identity, std::string_view key, int64_t nowMs,
                                                const IdentityWindow& window) {
    if (!LooksLikePlatformIdentity(identity)) return Refusal(IdentityRefusal::Malformed, "does not start with the platform's mark");
    if (identity.size() > kMaxPlatformIdentityLength) return Refusal(IdentityRefusal::Malformed, "longer than 256 characters");
    std::string_view rest = identity.substr(kPlatformIdentityPrefix.size());
    std::string_view parts[4];
    for (size_t i = 0; i < 4; ++i) {
        const size_t dot = rest.find('.');
        // The first three parts must be followed by a dot and the fourth must not. "a.b.c" fails
        // at i = 2 for want of a dot, and "a.b.c.d.e" fails at i = 3 for having one.
        if ((dot == std::string_view::npos) != (i == 3)) return Refusal(IdentityRefusal::Malformed, "expected union id, time, nonce and digest");
        parts[i] = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    PlatformIdentity parsed;
    if (!IsValidUnionId(parts[0])) return Refusal(IdentityRefusal::Malformed, "the union id is not valid");
    const std::string_view time = parts[1];
    // At most 18 digits always fit in int64_t, which is why the result of the conversion below can
    // be ignored. Refusing leading zeros leaves each time just one accepted spelling.
    if (time.empty() || time.size() > 18 || (time.size() > 1 && time[0] == '0') ||
        !std::all_of(time.begin(), time.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Refusal(IdentityRefusal::Malformed, "the issue time is not a number of milliseconds");
    }
    (void)std::from_chars(time.data(), time.data() + time.size(), parsed.issuedMs);
    if (!IsLowerHex(parts[2], 2 * kNonceBytes)) return Refusal(IdentityRefusal::Malformed, "the nonce is not 32 lower-case hex");
    if (!IsLowerHex(parts[3], 64)) return Refusal(IdentityRefusal::Malformed, "the digest is not 64 lower-case hex");
    // 65 is the last dot plus the 64 digest characters, so what remains is the text SignedPart
    // built when the identity was issued.
    const std::string expected = ComputeSha256Hmac(key, identity.substr(0, identity.size() - 65));
    // Both texts are 64 characters long by now, the received one because of the check above, so
    // the comparison stays inside both buffers.
    if (CRYPTO_memcmp(expected.data(), parts[3].data(), expected.size()) != 0) {
        return Refusal(IdentityRefusal::Mismatch, "the digest does not match");
    }
    // An identity exactly maxFutureMs ahead still passes: with 60000, a lead of 60000 ms is
    // accepted and 60001 is refused.
    if (parsed.issuedMs > nowMs && parsed.issuedMs - nowMs > window.maxFutureMs) {
        return Refusal(IdentityRefusal::Future, "issued " + std::to_string((parsed.issuedMs - nowMs) / 1000) + " s ahead of this clock");
    }
    if (nowMs > parsed.issuedMs && nowMs - parsed.issuedMs > window.maxAgeMs) {
        return Refusal(IdentityRefusal::Expired, "issued " + std::to_string((nowMs - parsed.issuedMs) / 1000) +
                                                     " s ago, older than " + std::to_string(window.maxAgeMs / 1000) + " s");
    }
    // The parts are views into the caller's text; the record gets its own copies and can outlive
    // it.
    parsed.unionId = parts[0];
    parsed.nonce = parts[2];
    return parsed;
}

Result<std::string> ReadPlatformKey(const std::filesystem::path& file) {
    const std::string where = "platform key " + file.string();
    // The file is read with a limit of 4096 bytes, ample for the longest allowed key and its JSON
    // wrapping.
    Result<std::string> text = ReadWholeFile(file, 4096);
    if (!text) return MakeError("platform key: " + text.message(), text.error().code);
    Result<nlohmann::json> parsed = ParseBoundedJson(*text, where, JsonLimits{4096, 2});
    if (!parsed) return parsed.error();
    // When the top level is not an object, found is just a placeholder, and the test below refuses
    // the file before looking at it.
    const auto found = parsed->is_object() ? parsed->find("platformKey") : parsed->end();
    if (!parsed->is_object() || found == parsed->end() || !found->is_string()) {
        return MakeError(where + ": expected {\"platformKey\": TEXT}");
    }
    std::string key = found->get<std::string>();
    if (!IsKeyText(key)) return MakeError(where + ": the key must be 32 to 256 printable characters");
    return key;
}

Result<bool> CreatePlatformKeyFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::exists(file, error)) return false;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) return MakeError("platform key: cannot create the folder " + file.parent_path().string() + ": " + error.message());
    Result<std::string> key = RandomHexText(kKeyBytes);
    if (!key) return MakeError("platform key: " + key.message());
    std::string bytes = nlohmann::json{{"platformKey", *key}}.dump() + "\n";
    OPENSSL_cleanse(key->data(), key->size());
    // O_EXCL: of two processes making the file at once, one makes it and the other reads it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // errno is saved at once, since later calls may change it.
        const int why = errno;
        OPENSSL_cleanse(bytes.data(), bytes.size());
        // Another process made the file after the exists() check; that counts as an existing file,
        // not a failure.
        if (why == EEXIST) return false;
        return MakeError("platform key: cannot create " + file.string() + ": " + std::strerror(why));
    }
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so each round goes on from the offset reached. An
        // interrupted call is repeated; any other error, or zero bytes, ends the loop with written
        // short of the full size.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool synced = written == bytes.size() && ::fsync(fd) == 0;
    // Saved before close, which can overwrite errno.
    const int why = errno;
    ::close(fd);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!synced) {
        // A partial file left behind would make later calls return false as if a key existed,
        // while ReadPlatformKey could fail on it.
        std::filesystem::remove(file, error);
        return MakeError("platform key: cannot write " + file.string() + ": " + std::strerror(why));
    }
    return true;
}

} // namespace nomlet::protocol
