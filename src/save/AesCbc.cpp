/*
 * Encrypts and decrypts CBC data through one of two interchangeable paths: processor intrinsics
 * when the caller asks for them and the processor has them, otherwise OpenSSL's AES_* functions.
 * Both compute the same cipher, so what one writes the other can read. Every call expands the key
 * afresh on the stack and wipes the round keys before it returns. The size is not checked, and the
 * intrinsic loops handle 16 bytes at a time, so an uneven size would make them run past the
 * buffers.
 */
#include "save/AesCbc.h"

#include "engine/CpuFeatures.h"

#include <cstring>

#define OPENSSL_SUPPRESS_DEPRECATED // the block cipher alone is deprecated in favour of the providers
#include <openssl/aes.h>
#include <openssl/crypto.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace nomlet::aescbc {

namespace {

// OpenSSL's block cipher in CBC mode; `direction` is AES_ENCRYPT or AES_DECRYPT.
void Portable(int direction, const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size) {
    AES_KEY schedule;
    // The two directions need different key schedules. The length is given in bits: 8 * 32 = 256.
    if (direction == AES_ENCRYPT) {
        AES_set_encrypt_key(key, 8 * kKeySize, &schedule);
    } else {
        AES_set_decrypt_key(key, 8 * kKeySize, &schedule);
    }
    // AES_cbc_encrypt overwrites the vector it is given with the last ciphertext block, so it
    // works on a copy and the caller's iv stays as it was.
    uint8_t chain[kBlockSize];
    std::memcpy(chain, iv, kBlockSize);
    AES_cbc_encrypt(in, out, size, &schedule, chain, direction);
    // A plain memset of a variable about to go out of scope may be optimised away; OPENSSL_cleanse
    // is not.
    OPENSSL_cleanse(&schedule, sizeof schedule);
}

#if defined(__x86_64__)
// Allows AES instructions in the marked functions while the rest of the file keeps the build's
// baseline. They may run only after HasProcessorAes() has said yes, or the processor faults on an
// illegal instruction.
#define NOMLET_AES_TARGET __attribute__((target("aes,sse2")))

// AES-256 has 14 rounds, which take 15 round keys, hence the kRounds + 1 arrays.
constexpr int kRounds = 14;

// One step of the AES-256 key expansion (the even round keys: the previous even key, its
// successor's SubWord(RotWord) with the round constant in `assist`).
NOMLET_AES_TARGET inline __m128i ExpandEven(__m128i key, __m128i assist) {
    // The word needed is the top one of `assist`; 0xff copies it into all four lanes.
    assist = _mm_shuffle_epi32(assist, 0xff);
    // The two shifts build a running XOR: words a, b, c, d become a, a^b, a^b^c, a^b^c^d.
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 8));
    return _mm_xor_si128(key, assist);
}

// The odd round keys: the previous odd key and SubWord of the even key just made.
NOMLET_AES_TARGET inline __m128i ExpandOdd(__m128i even, __m128i key) {
    // Here 0xaa picks word 2, which holds SubWord without the rotation or the round constant, so
    // the constant passed is irrelevant.
    const __m128i assist = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(even, 0x00), 0xaa);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 8));
    return _mm_xor_si128(key, assist);
}

NOMLET_AES_TARGET void ExpandKey(const uint8_t* key, __m128i (&k)[kRounds + 1]) {
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
// A macro rather than a loop, because the round constant must be a compile-time immediate. Each
// use makes an even key and then the odd key that depends on it.
#define NOMLET_AES_EXPAND(i, rcon)                                          \
    k[i] = ExpandEven(k[i - 2], _mm_aeskeygenassist_si128(k[i - 1], rcon)); \
    k[i + 1] = ExpandOdd(k[i], k[i - 1]);
    NOMLET_AES_EXPAND(2, 0x01)
    NOMLET_AES_EXPAND(4, 0x02)
    NOMLET_AES_EXPAND(6, 0x04)
    NOMLET_AES_EXPAND(8, 0x08)
    NOMLET_AES_EXPAND(10, 0x10)
    NOMLET_AES_EXPAND(12, 0x20)
    k[14] = ExpandEven(k[12], _mm_aeskeygenassist_si128(k[13], 0x40));
#undef NOMLET_AES_EXPAND
}

// Taking the array by reference keeps its size: sizeof k is 15 * 16 = 240 bytes, not that of a
// pointer.
NOMLET_AES_TARGET void Wipe(__m128i (&k)[kRounds + 1]) { OPENSSL_cleanse(k, sizeof k); }

NOMLET_AES_TARGET void ProcessorEncrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size) {
    __m128i k[kRounds + 1];
    ExpandKey(key, k);
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    for (size_t at = 0; at < size; at += kBlockSize) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)), chain);
        x = _mm_xor_si128(x, k[0]);
        for (int r = 1; r < kRounds; ++r) x = _mm_aesenc_si128(x, k[r]);
        // The ciphertext block is mixed into the next plaintext block, so blocks must be encrypted
        // strictly in order.
        chain = _mm_aesenclast_si128(x, k[kRounds]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), chain);
    }
    Wipe(k);
}

NOMLET_AES_TARGET void ProcessorDecrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size) {
    __m128i k[kRounds + 1];
    ExpandKey(key, k);
    // The equivalent inverse cipher: the round keys in reverse, the inner ones through InvMixColumns.
    __m128i d[kRounds + 1];
    // This gives d[0] = k[14], d[1] from k[13], down to d[13] from k[1] and d[14] = k[0]; the two
    // outer keys are used unchanged.
    d[0] = k[kRounds];
    for (int r = 1; r < kRounds; ++r) d[r] = _mm_aesimc_si128(k[kRounds - r]);
    d[kRounds] = k[0];
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    for (size_t at = 0; at < size; at += kBlockSize) {
        // The ciphertext is held in a register before anything is stored: when `in` and `out` are
        // the same buffer, the store overwrites it, yet the next block still needs it as its chain
        // value.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        __m128i x = _mm_xor_si128(block, d[0]);
        for (int r = 1; r < kRounds; ++r) x = _mm_aesdec_si128(x, d[r]);
        x = _mm_aesdeclast_si128(x, d[kRounds]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_xor_si128(x, chain));
        chain = block;
    }
    Wipe(k);
    Wipe(d);
}
#endif

} // namespace

bool HasProcessorAes() {
#if defined(__x86_64__)
    return cpu::HasAes();
#else
    return false;
#endif
}

void Encrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size, bool processor) {
#if defined(__x86_64__)
    // The processor is asked again even if the caller passed true, so a forced request on one
    // without the instructions falls back to the portable path.
    if (processor && HasProcessorAes()) return ProcessorEncrypt(key, iv, in, out, size);
#endif
    (void)processor;
    Portable(AES_ENCRYPT, key, iv, in, out, size);
}

void Decrypt(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t size, bool processor) {
#if defined(__x86_64__)
    if (processor && HasProcessorAes()) return ProcessorDecrypt(key, iv, in, out, size);
#endif
    (void)processor;
    Portable(AES_DECRYPT, key, iv, in, out, size);
}

} // namespace nomlet::aescbc
