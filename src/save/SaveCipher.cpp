/*
 * Turns save text into AES-CBC blocks and back, reporting failures as error results. Create checks
 * both sizes before it builds an object, so a cipher it returns holds a full key and IV. Encrypt
 * pads a copy of the text, and Decrypt checks and strips that padding; both then work in place on
 * their own buffer.
 */
#include "save/SaveCipher.h"

#include <openssl/crypto.h>

#include "save/AesCbc.h"

namespace nomlet {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Save documents are far smaller than this.
constexpr size_t kMaxLength = size_t{1} << 30;

} // namespace

Result<SaveCipher> SaveCipher::Create(std::string_view key, std::string_view iv) {
    if (key.size() != kKeySize) {
        return MakeError("save cipher: the key must be " + std::to_string(kKeySize) + " bytes, got " +
                         std::to_string(key.size()));
    }
    if (iv.size() != kIvSize) {
        return MakeError("save cipher: the IV must be " + std::to_string(kIvSize) + " bytes, got " +
                         std::to_string(iv.size()));
    }
    SaveCipher cipher;
    std::copy(key.begin(), key.end(), cipher.key_.begin());
    std::copy(iv.begin(), iv.end(), cipher.iv_.begin());
    return cipher;
}

SaveCipher::~SaveCipher() {
    // Unlike a plain memset before destruction, this wipe is not optimized away; each copy of the
    // cipher wipes its own bytes.
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

Result<std::string> SaveCipher::Encrypt(std::string_view plainText) const {
    if (plainText.size() > kMaxLength) return MakeError("save cipher: text of " + std::to_string(plainText.size()) + " bytes is too long");
    // PKCS#7 always adds between 1 and 16 bytes, each the count of bytes added.
    const size_t pad = kBlockSize - plainText.size() % kBlockSize;
    // Text of 20 bytes gets 12 bytes of value 12, 32 in all; text of 32 bytes gets a whole block
    // of 16, 48 in all.
    std::string padded;
    padded.reserve(plainText.size() + pad);
    padded.append(plainText);
    padded.append(pad, static_cast<char>(pad));
    auto* bytes = reinterpret_cast<uint8_t*>(padded.data());
    aescbc::Encrypt(key_.data(), iv_.data(), bytes, bytes, padded.size());
    return padded;
}

Result<std::string> SaveCipher::Decrypt(std::string_view cipherText) const {
    if (cipherText.size() > kMaxLength) return MakeError("save cipher: " + std::to_string(cipherText.size()) + " bytes is too long");
    if (cipherText.empty() || cipherText.size() % kBlockSize != 0) {
        return MakeError("save cipher: " + std::to_string(cipherText.size()) +
                         " bytes is not a whole number of AES blocks");
    }
    std::string out(cipherText);
    auto* bytes = reinterpret_cast<uint8_t*>(out.data());
    aescbc::Decrypt(key_.data(), iv_.data(), bytes, bytes, out.size());
    const auto pad = static_cast<unsigned char>(out.back());
    // The last byte gives the pad length: 5 means the last five bytes must all be 5. Values of 0
    // or above 16 fail before the loop, which therefore stays inside the text's last block.
    bool padded = pad >= 1 && pad <= kBlockSize;
    for (size_t i = 0; padded && i < pad; ++i) padded = static_cast<unsigned char>(out[out.size() - 1 - i]) == pad;
    if (!padded) return MakeError("save cipher: bad padding (wrong key or damaged bytes)");
    out.resize(out.size() - pad);
    if (std::string_view(out).starts_with(kUtf8Bom)) out.erase(0, kUtf8Bom.size());
    return out;
}

} // namespace nomlet
