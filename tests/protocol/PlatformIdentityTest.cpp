// The platform's signed identity: what passes the check, what each kind of forgery or staleness
// is refused as, and the key file's making and reading.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/AtomicFile.h"
#include "protocol/PlatformIdentity.h"
#include "support/TempDir.h"

namespace nomlet::protocol {
namespace {

// Sixty-four characters of text, the same length the key file test expects of a newly made key.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// Thirty-two lower-case hex digits, the nonce length an issued identity has. Fixing it, with the
// time below, makes the signed strings in the refusal table the same on each run.
const std::string kNonce = "00112233445566778899aabbccddeeff";
constexpr int64_t kNow = 1767225600000;

TEST(PlatformIdentityTest, AnIssuedIdentityNamesItsUnionIdAndNonce) {
    Result<std::string> identity = IssuePlatformIdentity("player_1", kNow, kKey);
    ASSERT_TRUE(identity) << identity.message();
    EXPECT_TRUE(LooksLikePlatformIdentity(*identity));
    // The caller passes the verifier's time, so one second of age is simulated without waiting.
    // The default window has to admit it.
    Result<PlatformIdentity> verified = VerifyPlatformIdentity(*identity, kKey, kNow + 1000, IdentityWindow{});
    ASSERT_TRUE(verified) << verified.message();
    EXPECT_EQ(verified->unionId, "player_1");
    EXPECT_EQ(verified->issuedMs, kNow);
    EXPECT_EQ(verified->nonce.size(), 32u);
    // Each issue draws a fresh nonce, so no two identities are the same string.
    Result<std::string> second = IssuePlatformIdentity("player_1", kNow, kKey);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *identity);
    // A union id containing a space is refused when issuing, before there is anything to verify.
    EXPECT_FALSE(IssuePlatformIdentity("no spaces", kNow, kKey));
}

TEST(PlatformIdentityTest, ForgedStaleOrMalformedIdentitiesAreRefusedWithoutQuotingThem) {
    const std::string good = SignPlatformIdentity("player_1", kNow, kNonce, kKey);
    std::string flipped = good;
    // The last digit is swapped for another valid hex digit, so the text keeps its form and only
    // the digest comparison can refuse it.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    std::string otherUser = good;
    // Both ids have eight characters, so the layout is unchanged and the digest still belongs to
    // player_1.
    otherUser.replace(otherUser.find("player_1"), 8, "player_2");
    // Up to 60000 ms of age and 5000 ms ahead are accepted. The table steps one millisecond past
    // each limit, with kNow + 60001 and kNow - 5001.
    const IdentityWindow window{60000, 5000};
    // The time in a row is the verifier's. The good identity is signed at kNow, so a later time
    // makes it old and an earlier one puts it in the future.
    struct Case {
        const char* name;
        std::string identity;
        std::string key;
        int64_t now;
        IdentityRefusal why;
    } cases[] = {
        {"another union id under the old digest", otherUser, kKey, kNow, IdentityRefusal::Mismatch},
        {"a changed digest", flipped, kKey, kNow, IdentityRefusal::Mismatch},
        {"signed with another key", SignPlatformIdentity("player_1", kNow, kNonce, kKey + "x"), kKey, kNow, IdentityRefusal::Mismatch},
        {"older than the window", good, kKey, kNow + 60001, IdentityRefusal::Expired},
        {"from too far ahead", good, kKey, kNow - 5001, IdentityRefusal::Future},
        {"a bare union id", "player_1", kKey, kNow, IdentityRefusal::Malformed},
        {"a part missing", "tap1.player_1." + std::to_string(kNow) + "." + kNonce, kKey, kNow, IdentityRefusal::Malformed},
        {"an extra part", good + ".00", kKey, kNow, IdentityRefusal::Malformed},
        {"upper-case hex", SignPlatformIdentity("player_1", kNow, "00112233445566778899AABBCCDDEEFF", kKey), kKey, kNow,
         IdentityRefusal::Malformed},
        {"a signed time", SignPlatformIdentity("player_1", -5, kNonce, kKey), kKey, kNow, IdentityRefusal::Malformed},
        {"too long", "tap1." + std::string(300, 'a'), kKey, kNow, IdentityRefusal::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<PlatformIdentity> verified = VerifyPlatformIdentity(c.identity, c.key, c.now, window);
        ASSERT_FALSE(verified);
        // The error code carries the refusal reason as an integer, so a caller can tell an expired
        // identity from a forged one without parsing the message.
        EXPECT_EQ(verified.error().code, static_cast<int>(c.why)) << verified.message();
        // The bare union id has only 8 characters. Subtracting 20 from its unsigned size would
        // wrap round and make substr throw, so the search of the message is left to longer
        // identities.
        if (c.identity.size() > 20) {
            EXPECT_EQ(verified.message().find(c.identity.substr(c.identity.size() - 20)), std::string::npos);
        }
    }
    // The window's edges are inside it.
    EXPECT_TRUE(VerifyPlatformIdentity(good, kKey, kNow + 60000, window));
    EXPECT_TRUE(VerifyPlatformIdentity(good, kKey, kNow - 5000, window));
}

TEST(PlatformIdentityTest, TheKeyFileIsMadeOnceOwnerOnlyAndReadBack) {
    test::TempDir dir;
    // The test does not make the keys directory itself, so creating the file has to make its
    // parent directory too.
    const std::filesystem::path file = dir / "keys" / "platform-key.json";
    Result<bool> made = CreatePlatformKeyFile(file);
    ASSERT_TRUE(made) << made.message();
    // The value tells whether a file was made, while a failure is an error result. That is why
    // success and the value are checked separately, here and for the second call.
    EXPECT_TRUE(*made);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Result<std::string> key = ReadPlatformKey(file);
    ASSERT_TRUE(key) << key.message();
    EXPECT_EQ(key->size(), 64u);
    // A second making leaves the key as it is.
    Result<bool> again = CreatePlatformKeyFile(file);
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_EQ(ReadPlatformKey(file).value(), *key);
}

TEST(PlatformIdentityTest, ABadKeyFileIsAClearErrorThatNeverQuotesTheKey) {
    test::TempDir dir;
    // At 18 characters it is too short for a key, yet distinctive enough to be searched for in the
    // error text.
    const std::string secretish = "short-secret-value";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "platformKey=" + secretish},
        {"no member", R"({"key":"0123456789abcdef0123456789abcdef"})"},
        {"too short", R"({"platformKey":")" + secretish + R"("})"},
        {"too deep", R"({"platformKey":{"a":{"b":1}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites this one file. Its name must appear in the error, so that whoever
        // reads the message knows which file to mend.
        const std::filesystem::path file = dir / "bad.json";
        ASSERT_TRUE(WriteFileAtomically(file, c.text));
        Result<std::string> key = ReadPlatformKey(file);
        ASSERT_FALSE(key);
        EXPECT_NE(key.message().find("bad.json"), std::string::npos) << key.message();
        EXPECT_EQ(key.message().find(secretish), std::string::npos) << key.message();
    }
    Result<std::string> missing = ReadPlatformKey(dir / "none.json");
    ASSERT_FALSE(missing);
    // An absent file has its own code, which lets a caller tell it apart from a file with bad
    // contents.
    EXPECT_EQ(missing.error().code, kFileMissing);
}

} // namespace
} // namespace nomlet::protocol
