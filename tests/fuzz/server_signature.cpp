// korvixd's signature check: the header as sent, over the body. The first line is the header,
// the rest the body; a header the check accepts must be exactly what Sign writes for that body.

#include <array>
#include <string>

#include "FuzzTarget.h"
#include "protocol/RequestSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nomlet::protocol;
    const std::string_view text = nomlet::fuzz::AsText(data, size);
    const size_t line = text.find('\n');
    const std::string_view header = text.substr(0, line);
    const std::string_view body = line == std::string_view::npos ? std::string_view() : text.substr(line + 1);
    static const std::array<SigningKey, 2> keys{SigningKey{"NOMLETTESTAPP001", "0123456789abcdef", "00112233445566778899aabbccddeeff"},
                                                SigningKey{"NOMLETTESTAPP001", "k2", "secret-two"}};
    auto parsed = SignatureHeader::Parse(header);
    const nomlet::Status verified = VerifySignature(header, body, keys, parsed ? parsed->unixMs : 0, SignatureWindow{});
    if (verified.ok()) {
        if (!parsed) __builtin_trap();
        const SigningKey& key = parsed->keyId == keys[0].keyId ? keys[0] : keys[1];
        if (Sign(key.appId, key.keyId, key.keySecret, body, parsed->unixMs) != header) __builtin_trap();
    }
    return 0;
}
