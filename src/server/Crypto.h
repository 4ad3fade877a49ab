#pragma once
// The server's random ids and digests: account ids, session tokens (256 bits of the system's
// cryptographic generator) and the SHA-256 digests sessions and the replay guard are keyed by.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet::server {

// `bytes` random bytes as lower-case hex (twice as many characters).
Result<std::string> RandomHex(size_t bytes);
// SHA-256 of the bytes of `text` as 64 lower-case hex.
std::string Sha256Hex(std::string_view text);

} // namespace nomlet::server
