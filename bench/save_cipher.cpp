// Encryption of one 4 KB save document with the save cipher, beside a bare OpenSSL EVP loop over
// the same bytes; the first should cost at most 1.2 times the second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <openssl/evp.h>

#include "save/SaveCipher.h"

namespace {

// Exactly 32 characters, and kIv exactly 16: the bare loop hands EVP plain pointers, and
// AES-256-CBC reads that many bytes from them without a length check.
constexpr const char* kKey = "bench-key-0123456789abcdef012345";
constexpr const char* kIv = "bench-iv-0123456";

std::string Document4K() {
    std::string text = R"({"account":"u-1234567890","EquipCount":{)";
    // The opening is 40 bytes and each entry 8, the first being "101":3 and its comma, so 507
    // entries (ids 101 to 607) reach 4096; the resize then cuts the last comma and the brace
    // restores 4096.
    for (int id = 101; text.size() < 4090; ++id) text += "\"" + std::to_string(id) + "\":" + std::to_string(id % 7) + ",";
    text.resize(4095);
    text += "}";
    return text;
}

void BM_SaveCipherEncrypt4K(benchmark::State& state) {
    const auto cipher = nomlet::SaveCipher::Create(kKey, kIv).value();
    const std::string text = Document4K();
    for (auto _ : state) {
        auto bytes = cipher.Encrypt(text);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SaveCipherEncrypt4K);

void BM_BareEvpEncrypt4K(benchmark::State& state) {
    const std::string text = Document4K();
    // 4096 is a multiple of 16, so the padding adds a whole block: the output is 4112 bytes and
    // fills this buffer exactly.
    std::string out(text.size() + 16, '\0');
    const auto* key = reinterpret_cast<const unsigned char*>(kKey);
    const auto* iv = reinterpret_cast<const unsigned char*>(kIv);
    for (auto _ : state) {
        // The context is made and freed in each iteration, so its cost counts towards the
        // reference, while the output buffer is reused.
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareEvpEncrypt4K);

} // namespace
