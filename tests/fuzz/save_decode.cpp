// The save decode path: decryption, the JSON reader and the eight documents. The first byte
// picks the document and whether the rest is ciphertext (decrypted first) or the decrypted text.

#include "FuzzTarget.h"
#include "save/SaveCipher.h"
#include "save/SaveDocManager.h"
#include "save/SaveInspector.h"

namespace {
const nomlet::SaveCipher& Cipher() {
    // A key of the fuzz target only; the game's key is a setting.
    static const nomlet::SaveCipher cipher =
        nomlet::SaveCipher::Create("fuzz-key-0123456789abcdef0123456", "fuzz-iv-01234567").value();
    return cipher;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& keys = nomlet::SaveDocManager::kDocKeys;
    const std::string_view key = keys[(data[0] >> 1) % keys.size()];
    const std::string_view rest = nomlet::fuzz::AsText(data + 1, size - 1);
    if (data[0] & 1) {
        auto text = Cipher().Decrypt(rest);
        if (text) (void)nomlet::SaveInspector::ValidateDocText(key, *text);
        return 0;
    }
    (void)nomlet::SaveInspector::ValidateDocText(key, rest);
    // Encrypted text must decrypt to itself (less a leading byte order mark, which decryption
    // drops).
    auto encrypted = Cipher().Encrypt(rest);
    if (encrypted) {
        auto decrypted = Cipher().Decrypt(*encrypted);
        const std::string_view bom = "\xEF\xBB\xBF";
        const std::string_view expected = rest.starts_with(bom) ? rest.substr(bom.size()) : rest;
        if (!decrypted || *decrypted != expected) __builtin_trap();
    }
    return 0;
}
