#pragma once
// AES-256 in CBC mode over whole 16-byte blocks, without padding (SaveCipher pads): with the
// processor's AES instructions where it has them, else OpenSSL's portable block cipher. Neither
// goes through OpenSSL's algorithm providers, whose first use (loading and indexing every
// provider's algorithms) costs a start more than reading all of its documents.

#include <cstddef>
#include <cstdint>

namespace nomlet::aescbc {

constexpr size_t kKeySize = 32;
constexpr size_t kBlockSize = 16;

// Whether this processor has the AES instructions.
bool HasProcessorAes();

// `size` is a multiple of kBlockSize; `in` and `out` may be the same buffer. `processor` chooses
// the AES instructions (only where HasProcessorAes()) or the portable cipher.
void Encrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size, bool processor = HasProcessorAes());
void Decrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size, bool processor = HasProcessorAes());

} // namespace nomlet::aescbc
