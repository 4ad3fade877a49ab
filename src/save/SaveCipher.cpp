#include "save/SaveCipher.h"

#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace nomlet {

namespace {

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Fetched once: an implicit fetch on every initialisation would look the algorithm up again for
// every file written.
const EVP_CIPHER* Aes256Cbc() {
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return cipher;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// OpenSSL takes lengths as int; save documents are far smaller than this.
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
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

Result<std::string> SaveCipher::Encrypt(std::string_view plainText) const {
    if (plainText.size() > kMaxLength) return MakeError("save cipher: text of " + std::to_string(plainText.size()) + " bytes is too long");
    const EVP_CIPHER* algorithm = Aes256Cbc();
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!algorithm || !ctx) return MakeError("save cipher: OpenSSL has no AES-256-CBC");
    if (EVP_EncryptInit_ex2(ctx.get(), algorithm, key_.data(), iv_.data(), nullptr) != 1) {
        return MakeError("save cipher: cannot start encryption");
    }
    // PKCS#7 always adds between 1 and 16 bytes.
    std::string out(plainText.size() + kBlockSize, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(plainText.data()),
                          static_cast<int>(plainText.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), dst + written, &tail) != 1) {
        return MakeError("save cipher: encryption failed");
    }
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

Result<std::string> SaveCipher::Decrypt(std::string_view cipherText) const {
    if (cipherText.size() > kMaxLength) return MakeError("save cipher: " + std::to_string(cipherText.size()) + " bytes is too long");
    if (cipherText.empty() || cipherText.size() % kBlockSize != 0) {
        return MakeError("save cipher: " + std::to_string(cipherText.size()) +
                         " bytes is not a whole number of AES blocks");
    }
    const EVP_CIPHER* algorithm = Aes256Cbc();
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!algorithm || !ctx) return MakeError("save cipher: OpenSSL has no AES-256-CBC");
    if (EVP_DecryptInit_ex2(ctx.get(), algorithm, key_.data(), iv_.data(), nullptr) != 1) {
        return MakeError("save cipher: cannot start decryption");
    }
    std::string out(cipherText.size() + kBlockSize, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int tail = 0;
    if (EVP_DecryptUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(cipherText.data()),
                          static_cast<int>(cipherText.size())) != 1) {
        return MakeError("save cipher: decryption failed");
    }
    if (EVP_DecryptFinal_ex(ctx.get(), dst + written, &tail) != 1) {
        return MakeError("save cipher: bad padding (wrong key or damaged bytes)");
    }
    out.resize(static_cast<size_t>(written + tail));
    if (std::string_view(out).starts_with(kUtf8Bom)) out.erase(0, kUtf8Bom.size());
    return out;
}

} // namespace nomlet
