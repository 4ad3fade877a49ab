/*
 * Checks the save cipher against a known vector and against itself: encryption, padding, byte
 * order mark, key sizes and damaged input. Most tests build a cipher through a helper with a fixed
 * key and IV, encrypt a text, and then decrypt the bytes either as they are or after changing
 * them.
 */
#include "save/SaveCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nomlet {
namespace {

// Turns two hex digits at a time into one byte, so "f5" becomes 245; an odd last digit would be
// dropped.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

SaveCipher MakeCipher(std::string_view key = "0123456789abcdef0123456789abcdef", std::string_view iv = "fedcba9876543210") {
    auto cipher = SaveCipher::Create(key, iv);
    EXPECT_TRUE(cipher.ok());
    return std::move(cipher).value();
}

TEST(SaveCipherTest, MatchesPublishedAes256CbcVector) {
    // NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt), first block; PKCS#7 then adds a full block.
    const std::string key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    SaveCipher cipher = MakeCipher(key, iv);
    auto bytes = cipher.Encrypt(plain);
    ASSERT_TRUE(bytes.ok());
    // 16 bytes of text plus a full block of padding make 32; only the first 16 can be compared
    // with the vector, which has no padding.
    ASSERT_EQ(bytes->size(), 32u);
    EXPECT_EQ(bytes->substr(0, 16), FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
    auto back = cipher.Decrypt(*bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, plain);
}

// The padding of the last block is checked whole: a final block is made to decrypt to each shape
// by encrypting it followed by a block, then dropping the block of padding the cipher added.
TEST(SaveCipherTest, OnlyWholePkcs7PaddingIsTakenOff) {
    SaveCipher cipher = MakeCipher();
    auto endingIn = [&](const std::string& last) {
        // 16 + 16 bytes of text encrypt to 48, the last 16 being the cipher's own padding. In CBC
        // a block depends only on those before it, so the first 32 bytes still decrypt, now with
        // `last` at the end.
        auto bytes = cipher.Encrypt(std::string(16, 'x') + last);
        EXPECT_TRUE(bytes.ok());
        return bytes->substr(0, 32);
    };
    struct Case {
        std::string last; // the final plaintext block
        bool ok;
        size_t kept; // of the 32 plaintext bytes
    };
    // The last byte gives the padding length, and that many bytes must all hold it: three 0x03
    // leave 32 - 3 = 29. Lengths 0 and 17 (0x11) lie outside 1 to 16, and the last two rows have a
    // wrong byte inside the padding.
    const std::vector<Case> cases = {
        {std::string(15, 'a') + '\x01', true, 31},
        {std::string(16, '\x10'), true, 16},
        {std::string(13, 'a') + "\x03\x03\x03", true, 29},
        {std::string(15, 'a') + '\x00', false, 0},
        {std::string(15, 'a') + '\x11', false, 0},
        {std::string(14, 'a') + "\x01\x02", false, 0},
        {std::string(13, 'a') + "\x02\x03\x03", false, 0},
    };
    for (const Case& c : cases) {
        auto back = cipher.Decrypt(endingIn(c.last));
        ASSERT_EQ(back.ok(), c.ok) << static_cast<int>(c.last.back());
        if (c.ok) {
            EXPECT_EQ(*back, (std::string(16, 'x') + c.last).substr(0, c.kept));
        }
    }
}

TEST(SaveCipherTest, SameTextGivesSameBytesAndRoundTrips) {
    SaveCipher cipher = MakeCipher();
    // The lengths sit around the block edge: 0 and 15 characters fill one block, 16 need a second.
    for (std::string text : {std::string(), std::string("{}"), std::string(15, 'a'), std::string(16, 'b'),
                             std::string("{\"UserName\":\"\xE5\x90\x83\xE8\xB4\xA7\"}"), std::string(5000, 'x')}) {
        auto first = cipher.Encrypt(text);
        // A newly made cipher must agree with the used one, so no state may carry over between
        // calls.
        auto second = MakeCipher().Encrypt(text);
        ASSERT_TRUE(first.ok() && second.ok());
        EXPECT_EQ(*first, *second);
        EXPECT_EQ(first->size() % 16, 0u);
        EXPECT_GT(first->size(), text.size());
        auto back = cipher.Decrypt(*first);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(*back, text);
    }
}

TEST(SaveCipherTest, LeadingByteOrderMarkIsDropped) {
    SaveCipher cipher = MakeCipher();
    auto bytes = cipher.Encrypt("\xEF\xBB\xBF{\"version\":3}");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*cipher.Decrypt(*bytes), "{\"version\":3}");
}

TEST(SaveCipherTest, RejectsKeyAndIvOfWrongSize) {
    EXPECT_FALSE(SaveCipher::Create("short", "fedcba9876543210").ok());
    EXPECT_FALSE(SaveCipher::Create("0123456789abcdef0123456789abcdef", "short").ok());
    // One byte too many is refused as well, not cut down to 32.
    auto wrong = SaveCipher::Create(std::string(33, 'k'), std::string(16, 'i'));
    ASSERT_FALSE(wrong.ok());
    EXPECT_NE(wrong.message().find("32"), std::string::npos);
}

TEST(SaveCipherTest, DamagedOrForeignBytesFailToDecrypt) {
    SaveCipher cipher = MakeCipher();
    auto bytes = cipher.Encrypt("{\"Gold\":12.5}");
    ASSERT_TRUE(bytes.ok());
    // The 13 characters encrypt to 16 bytes, so 15 are no whole block.
    EXPECT_FALSE(cipher.Decrypt(bytes->substr(0, bytes->size() - 1)).ok()); // cut short
    // Even an empty text encrypts to 16 bytes, so no bytes at all cannot be a valid result.
    EXPECT_FALSE(cipher.Decrypt("").ok());
    SaveCipher other = MakeCipher("abcdef0123456789abcdef0123456789", "0123456789abcdef");
    // A wrong key almost always shows as bad padding; it never gives back the text.
    auto foreign = other.Decrypt(*bytes);
    EXPECT_TRUE(!foreign.ok() || *foreign != "{\"Gold\":12.5}");
}

} // namespace
} // namespace nomlet
