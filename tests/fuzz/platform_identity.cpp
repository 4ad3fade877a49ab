// korvixd's check of a platform identity: an identity the check accepts must be exactly what the
// platform signs for its union id, time and nonce.

#include <cstdint>
#include <string>

#include "FuzzTarget.h"
#include "protocol/PlatformIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nomlet::protocol;
    const std::string_view text = nomlet::fuzz::AsText(data, size);
    static const std::string kKey = "platform-key-for-fuzzing-0123456789abcdef";
    // Any age either way: the form and the digest are what is looked at.
    const IdentityWindow window{INT64_MAX / 2, INT64_MAX / 2};
    auto verified = VerifyPlatformIdentity(text, kKey, 0, window);
    if (verified && SignPlatformIdentity(verified->unionId, verified->issuedMs, verified->nonce, kKey) != text) __builtin_trap();
    return 0;
}
