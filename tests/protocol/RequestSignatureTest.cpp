/*
 * Pins down how a request is signed and how a signature header is checked. A digest over app id,
 * time and body is placed in a header with the time and the key id; verification takes that
 * header, the body, a list of keys, the current time and a window. The digest is checked first
 * against fixed vectors, so the later tests can use it as a reference. Times come from a manual
 * clock or an argument, which keeps the expected strings constant. The last test covers building
 * the window from settings.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/DeviceClock.h"
#include "engine/Settings.h"
#include "protocol/RequestSignature.h"

namespace nomlet::protocol {
namespace {

// Test values only; the real ones are settings.
const SigningKey kKey{"NOMLETAPP0000001", "a1b2c3d4e5f60718", "0123456789abcdef0123456789abcdef"};
constexpr int64_t kNow = 1767225600000; // 2026-01-01 00:00 UTC
// The inner JSON is an escaped string, and the body is signed byte for byte. One extra space at
// its end is enough for a mismatch in the refusal table.
const std::string kBody = R"([{"content_key":"Game","content_value":"{\"Gold\":5}"}])";

TEST(RequestSignatureTest, HmacMatchesPublishedAndFixedVectors) {
    // RFC 4231, test case 2.
    EXPECT_EQ(ComputeSha256Hmac("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The key is the secret's text itself, 32 bytes of hex digits (made with openssl dgst -hmac).
    EXPECT_EQ(ComputeSha256Hmac(kKey.keySecret, kKey.appId + std::to_string(kNow) + kBody),
              "e223aa0cb6e0f84b02a40a05ea66a8df581d3725053a5d96f7217618e2644492");
    // RFC 4231, test case 6: a key longer than the hash's block is hashed first.
    EXPECT_EQ(ComputeSha256Hmac(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // A key of exactly one block is used as it is (made with openssl dgst -hmac).
    EXPECT_EQ(ComputeSha256Hmac(std::string(64, 'k'), "data"), "93244b031118b8060c6619e5900fcf916faefb2d8d020fecb22ae0f62275db08");
    // An empty key with empty data still yields a digest, not an error.
    EXPECT_EQ(ComputeSha256Hmac("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// The three parts are joined by commas: 64 hex digits, 13 digits of time and 16 characters of key
// id. The digest is the one fixed in the vector test, since key, time and body are the same.
TEST(RequestSignatureTest, HeaderIsSignatureMillisecondsAndKeyIdAtTheClocksTime) {
    ManualDeviceClock clock(kNow);
    const std::string header = Sign(kKey.appId, kKey.keyId, kKey.keySecret, kBody, clock);
    EXPECT_EQ(header, "e223aa0cb6e0f84b02a40a05ea66a8df581d3725053a5d96f7217618e2644492,1767225600000,a1b2c3d4e5f60718");
    // A GET signs the app id and the time alone; a later attempt carries another time and digest.
    const std::string get = Sign(kKey.appId, kKey.keyId, kKey.keySecret, "", clock);
    // An empty body adds nothing to the signed text, so the digest equals one computed over app id
    // and time directly.
    EXPECT_EQ(get.substr(0, 64), ComputeSha256Hmac(kKey.keySecret, kKey.appId + "1767225600000"));
    // One millisecond is enough to change both the time part and the digest.
    clock.AdvanceMs(1);
    const std::string retry = Sign(kKey.appId, kKey.keyId, kKey.keySecret, "", clock);
    EXPECT_NE(retry.substr(0, 64), get.substr(0, 64));
    EXPECT_NE(retry.find(",1767225600001,"), std::string::npos);
}

TEST(RequestSignatureTest, VerifyAcceptsItsOwnSignatureWithinTheWindow) {
    // The matching key stands second, so the check has to pick it by the header's key id and not
    // just try the first entry.
    const std::vector<SigningKey> keys{{"OTHERAPP00000001", "ffffffffffffffff", "another-secret"}, kKey};
    const SignatureWindow window{60'000};
    // Both limits are included: a header sent exactly 60000 ms before or after the verifier's time
    // is still accepted.
    for (int64_t sentAt : {kNow, kNow - 60'000, kNow + 60'000}) {
        const std::string header = Sign(kKey.appId, kKey.keyId, kKey.keySecret, kBody, sentAt);
        EXPECT_TRUE(VerifySignature(header, kBody, keys, kNow, window).ok()) << sentAt;
    }
    EXPECT_TRUE(VerifySignature(Sign(kKey.appId, kKey.keyId, kKey.keySecret, "", kNow), "", keys, kNow, window).ok());
}

TEST(RequestSignatureTest, VerifyRefusesEachFaultWithItsReasonAndNoSecret) {
    const std::vector<SigningKey> keys{kKey};
    const SignatureWindow window{60'000};
    const std::string good = Sign(kKey.appId, kKey.keyId, kKey.keySecret, kBody, kNow);
    std::string upperHex = good;
    // The digest for this key, time and body begins with a lower-case e, so only the letter's case
    // changes. The refusal must therefore be about form, not about a different digest.
    upperHex[0] = 'E';
    // The first 65 characters of the good header are the digest and its comma. Rows built on that
    // prefix replace only the time or the key id, such as a negative time, one with a leading zero
    // or one of twenty digits.
    const struct {
        std::string header;
        std::string body;
        SignatureRefusal why;
        const char* says;
    } cases[] = {
        {good, kBody + " ", SignatureRefusal::Mismatch, "does not match"},
        {good, R"([{"content_key":"Game","content_value":"{\"Gold\":6}"}])", SignatureRefusal::Mismatch, "does not match"},
        {Sign("OTHERAPP00000001", kKey.keyId, kKey.keySecret, kBody, kNow), kBody, SignatureRefusal::Mismatch, "does not match"},
        {Sign(kKey.appId, kKey.keyId, "0123456789abcdef0123456789abcdee", kBody, kNow), kBody, SignatureRefusal::Mismatch,
         "does not match"},
        {Sign(kKey.appId, kKey.keyId, kKey.keySecret, kBody, kNow - 60'001), kBody, SignatureRefusal::Stale, "outside the window"},
        {Sign(kKey.appId, kKey.keyId, kKey.keySecret, kBody, kNow + 3'600'000), kBody, SignatureRefusal::Stale, "outside the window"},
        {Sign(kKey.appId, "0000000000000000", kKey.keySecret, kBody, kNow), kBody, SignatureRefusal::UnknownKey, "unknown key id"},
        {"", kBody, SignatureRefusal::Malformed, "missing"},
        {good.substr(0, 64), kBody, SignatureRefusal::Malformed, "three parts"},
        {good + ",extra", kBody, SignatureRefusal::Malformed, "three parts"},
        {upperHex, kBody, SignatureRefusal::Malformed, "hexadecimal"},
        {good.substr(1), kBody, SignatureRefusal::Malformed, "hexadecimal"},
        {good.substr(0, 65) + "-1767225600000," + kKey.keyId, kBody, SignatureRefusal::Malformed, "milliseconds"},
        {good.substr(0, 65) + "01767225600000," + kKey.keyId, kBody, SignatureRefusal::Malformed, "milliseconds"},
        {good.substr(0, 65) + "99999999999999999999," + kKey.keyId, kBody, SignatureRefusal::Malformed, "milliseconds"},
        {good.substr(0, 65) + "1767225600000,", kBody, SignatureRefusal::Malformed, "key id"},
        {good + std::string(300, 'x'), kBody, SignatureRefusal::Malformed, "longer than"},
    };
    for (const auto& c : cases) {
        Status verdict = VerifySignature(c.header, c.body, keys, kNow, window);
        ASSERT_FALSE(verdict.ok()) << c.header;
        EXPECT_EQ(verdict.error().code, static_cast<int>(c.why)) << c.header << ": " << verdict.message();
        // The fragment separates faults that share the Malformed code, such as a wrong number of
        // parts and a bad time.
        EXPECT_NE(verdict.message().find(c.says), std::string::npos) << verdict.message();
        // Refusal text may end up in logs or replies, so it must hold neither the secret, nor the
        // key id, nor the good digest.
        EXPECT_EQ(verdict.message().find(kKey.keySecret), std::string::npos);
        EXPECT_EQ(verdict.message().find(kKey.keyId), std::string::npos);
        EXPECT_EQ(verdict.message().find(good.substr(0, 64)), std::string::npos);
    }
}

TEST(RequestSignatureTest, WindowComesFromItsSetting) {
    Settings settings;
    // Without the setting there is no fallback window; building it fails.
    EXPECT_FALSE(SignatureWindow::FromSettings(settings).ok());
    settings.Set(SignatureWindow::kSetting, 120);
    Result<SignatureWindow> window = SignatureWindow::FromSettings(settings);
    ASSERT_TRUE(window) << window.message();
    // The setting is in seconds and the window in milliseconds: 120 becomes 120000.
    EXPECT_EQ(window->maxSkewMs, 120'000);
    // Zero and negative values are refused, and so is 86401, one second more than a day (24 * 3600
    // = 86400).
    for (int bad : {0, -5, 86401}) {
        settings.Set(SignatureWindow::kSetting, bad);
        Result<SignatureWindow> refused = SignatureWindow::FromSettings(settings);
        ASSERT_FALSE(refused) << bad;
        EXPECT_NE(refused.message().find("server.signatureWindowSeconds"), std::string::npos);
    }
}

} // namespace
} // namespace nomlet::protocol
