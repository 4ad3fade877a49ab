/*
 * Turns OpenSSL's random bytes and SHA-256 digests into lower-case hex; both public functions
 * share one encoder that writes the high half of each byte first, so 0xaf becomes "af".
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <vector>

namespace nomlet::server {

namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(2 * size, '0');
    for (size_t i = 0; i < size; ++i) {
        hex[2 * i] = kHex[bytes[i] >> 4];
        hex[2 * i + 1] = kHex[bytes[i] & 0xf];
    }
    return hex;
}

} // namespace

Result<std::string> RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) return MakeError("no random bytes from the system");
    std::string hex = Hex(buffer.data(), buffer.size());
    // The compiler may drop an ordinary clear of a buffer that is about to be freed;
    // OPENSSL_cleanse is kept, so only the hex copy of the bytes remains.
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return hex;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

} // namespace nomlet::server
