/*
 * Checks AES-256 in CBC mode against a published vector, then checks the processor and portable
 * ways against each other on longer data. The portable result for pseudo-random input is computed
 * first and serves as the reference for each way. Each way then encrypts and decrypts, with
 * separate buffers and in place.
 */
#include "save/AesCbc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nomlet {
namespace {

// Turns each pair of digits into one byte, so "6bc1" gives 0x6b and 0xc1. An unpaired last digit
// would be dropped.
std::vector<uint8_t> FromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Both ways of running the cipher (the processor's instructions where there are, the portable one)
// give the published vector and each other's bytes.
TEST(AesCbcTest, BothCiphersMatchThePublishedVectorAndEachOther) {
    // NIST SP 800-38A, F.2.5 and F.2.6 (CBC-AES256).
    const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                               "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const auto cipher = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                                "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    // The size is 592 bytes, 37 whole blocks, because the cipher calls here are given no padding
    // to complete a block.
    std::vector<uint8_t> random(16 * 37);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t state = 7;
    for (uint8_t& b : random) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<uint8_t>(state >> 24);
    }
    std::vector<uint8_t> portableRandom(random.size());
    aescbc::Encrypt(key.data(), iv.data(), random.data(), portableRandom.data(), random.size(), false);
    std::vector<bool> ways = {false};
    // The processor way is tried only where it is supported; elsewhere the test covers the
    // portable one alone.
    if (aescbc::HasProcessorAes()) ways.push_back(true);
    for (bool processor : ways) {
        SCOPED_TRACE(processor ? "processor" : "portable");
        std::vector<uint8_t> out(plain.size());
        aescbc::Encrypt(key.data(), iv.data(), plain.data(), out.data(), plain.size(), processor);
        EXPECT_EQ(out, cipher);
        aescbc::Decrypt(key.data(), iv.data(), cipher.data(), out.data(), cipher.size(), processor);
        EXPECT_EQ(out, plain);
        // In place, as SaveCipher calls it.
        std::vector<uint8_t> inPlace = random;
        aescbc::Encrypt(key.data(), iv.data(), inPlace.data(), inPlace.data(), inPlace.size(), processor);
        EXPECT_EQ(inPlace, portableRandom);
        aescbc::Decrypt(key.data(), iv.data(), inPlace.data(), inPlace.data(), inPlace.size(), processor);
        EXPECT_EQ(inPlace, random);
    }
}

} // namespace
} // namespace nomlet
