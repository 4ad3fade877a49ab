#pragma once
// The cipher of the save files: AES-256-CBC with PKCS#7 padding under one key and IV that every
// file, every write and every installation of a build shares, so that the same text always gives
// the same bytes. The key and IV come from the build's settings; this type only holds them and
// never prints them. Owned by SaveDocManager; the tools make their own. Thread-safe: Encrypt and
// Decrypt only read the key material.

#include <array>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

class SaveCipher {
public:
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kIvSize = 16;
    static constexpr size_t kBlockSize = 16;

    // The key and IV are the settings' text taken as bytes; they must be exactly 32 and 16 bytes.
    static Result<SaveCipher> Create(std::string_view key, std::string_view iv);

    SaveCipher(const SaveCipher&) = default;
    SaveCipher& operator=(const SaveCipher&) = default;
    ~SaveCipher();

    Result<std::string> Encrypt(std::string_view plainText) const;
    // Fails on a length that is not a whole number of blocks and on bad padding (a wrong key or
    // damaged bytes). A leading UTF-8 byte-order mark of the plaintext is dropped.
    Result<std::string> Decrypt(std::string_view cipherText) const;

private:
    SaveCipher() = default;

    std::array<unsigned char, kKeySize> key_{};
    std::array<unsigned char, kIvSize> iv_{};
};

} // namespace nomlet
