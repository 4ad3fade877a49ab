// Every JSON reader refuses too-deep or too-large text before building a tree, and says what is
// wrong with a text it cannot parse.

#include "engine/BoundedJson.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/AtomicFile.h"
#include "engine/Excerpt.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Arrays nested `depth` deep around `inner`.
std::string Nested(size_t depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// The expected text is matched as a part of the message, so a case may give only the piece that
// matters to it.
struct JsonCase {
    const char* name;
    std::string text;
    const char* expected; // empty: parses
};

TEST(BoundedJsonTest, DepthSizeAndSyntaxAreReportedBeforeAnyTreeIsBuilt) {
    // Byte positions count from 0: with 65 brackets the offending one is at byte 64, and in
    // {"Gold" 5} the stray 5 is at byte 8. For a text that stops early the position is its length,
    // 9 for {"Gold":5. Brackets inside a string must not count as depth, even after an escaped
    // quote.
    const JsonCase cases[] = {
        {"at the limit", Nested(64), ""},
        {"one past the limit", Nested(65), "nested deeper than 64 levels (at byte 64)"},
        {"100000 deep", Nested(100000), "nested deeper than 64"},
        {"objects count too", std::string(70, '{'), "nested deeper than 64"},
        {"brackets inside a string", "\"" + std::string(100000, '[') + "\"", ""},
        {"an escaped quote keeps the string open", "[\"\\\"" + std::string(1000, '[') + "\"]", ""},
        {"empty", "  \n", "not valid JSON: the text is empty"},
        {"truncated object", R"({"Gold":5)", "truncated, the text ends at byte 9 with 1 unclosed"},
        {"truncated string", R"({"Gold)", "truncated, the text ends at byte 6 inside a string"},
        {"garbage inside", R"({"Gold" 5})", "unexpected text at byte 8"},
        {"trailing garbage", R"({} x)", "unexpected text at byte 3"},
    };
    for (const JsonCase& c : cases) {
        Result<nlohmann::json> parsed = ParseBoundedJson(c.text, "doc");
        if (std::string_view(c.expected).empty()) {
            EXPECT_TRUE(parsed.ok()) << c.name << ": " << parsed.message();
            continue;
        }
        ASSERT_FALSE(parsed.ok()) << c.name;
        EXPECT_NE(parsed.message().find(c.expected), std::string::npos) << c.name << ": " << parsed.message();
        // Searching backwards from position 0 can match only at the start, so this requires the
        // document's name to come first.
        EXPECT_EQ(parsed.message().rfind("doc: ", 0), 0u) << c.name;
        // The bound holds for the 100000-bracket input too, so a message cannot repeat the text it
        // refuses.
        EXPECT_LT(parsed.message().size(), 200u) << c.name;
    }
    // The limits here are 8 bytes and 64 levels. The text is valid JSON of 9 bytes, so only its
    // size can be the reason for refusal.
    Result<nlohmann::ordered_json> large = ParseBoundedJson<nlohmann::ordered_json>("[1, 2, 3]", "big", {8, 64});
    ASSERT_FALSE(large.ok());
    EXPECT_NE(large.message().find("9 bytes of JSON is more than the limit of 8"), std::string::npos);
}

TEST(BoundedJsonTest, ReadersOfFilesRefuseDeepText) {
    const std::string deep = Nested(100000);
    // The deep value sits in one component's field of an otherwise plain prefab, and the message
    // must still begin from the prefab's own name.
    Result<Prefab> prefab = Prefab::Parse("{\"name\":\"a\",\"components\":[{\"type\":\"X\",\"v\":" + deep + "}]}",
                                          "Prefab/Deep");
    ASSERT_FALSE(prefab.ok());
    EXPECT_NE(prefab.message().find("Prefab/Deep: JSON nested deeper than 64"), std::string::npos) << prefab.message();
    Result<Settings> settings = Settings::Parse(deep, "deep.json");
    ASSERT_FALSE(settings.ok());
    EXPECT_NE(settings.message().find("nested deeper"), std::string::npos);
}

TEST(BoundedJsonTest, ADeepOrUnparsablePreferencesFileIsSetAsideAndTheStoreStartsEmpty) {
    // The three texts are one nested too deep, one whose outer brace is never closed, and one of
    // 100 zero bytes.
    for (const std::string& text : {"{\"int\":" + Nested(100000) + "}", std::string("{\"int\":{\"a\":1}"),
                                    std::string(100, '\0')}) {
        test::TempDir dir;
        ASSERT_TRUE(WriteFileAtomically(dir / "prefs.json", text).ok());
        Preferences prefs(dir / "prefs.json");
        ScopedLogCapture log;
        // Damage to the file is not a failure of Load: it succeeds, and the bad file is kept under
        // another name.
        ASSERT_TRUE(prefs.Load().ok());
        // The unclosed text does contain a key "a", so this also shows that nothing is salvaged
        // from the part before the damage.
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.damaged"));
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        EXPECT_TRUE(log.Contains("not valid JSON") || log.Contains("nested deeper")) << text.substr(0, 20);
    }
}

TEST(ExcerptTest, LongValuesAreCutAtACharacterAndControlBytesShown) {
    EXPECT_EQ(Excerpt("short"), "short");
    EXPECT_EQ(Excerpt(std::string(80, 'x')), std::string(80, 'x'));
    // The limit of 80 counts the kept characters; the ellipsis comes on top of it. Exactly 80
    // characters, as above, are left uncut.
    EXPECT_EQ(Excerpt(std::string(100u << 20, 'x')), std::string(80, 'x') + "…");
    // A plain literal ends at its first zero byte, so the "e" never reaches Excerpt. The next
    // check passes the length explicitly to keep the zero byte in.
    EXPECT_EQ(Excerpt("ab\ncd\0e"), "ab\\x0Acd");
    EXPECT_EQ(Excerpt(std::string_view("a\0b", 3)), "a\\x00b");
    std::string chinese;
    // This character takes three bytes in UTF-8, so a limit of 3 keeps 9 bytes here: it counts
    // characters, and the cut never splits one.
    for (int i = 0; i < 100; ++i) chinese += "食";
    const std::string cut = Excerpt(chinese, 3);
    EXPECT_EQ(cut, "食食食…");
}

TEST(ReadWholeFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    Result<std::string> fifo = ReadWholeFile(dir / "fifo"); // must not wait for a writer
    ASSERT_FALSE(fifo.ok());
    EXPECT_NE(fifo.message().find("not a regular file"), std::string::npos);
    // A folder is refused as well.
    EXPECT_FALSE(ReadWholeFile(dir.path()).ok());
    ASSERT_TRUE(WriteFileAtomically(dir / "ten", "0123456789").ok());
    // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
    EXPECT_EQ(ReadWholeFile(dir / "ten", 10).value(), "0123456789");
    Result<std::string> big = ReadWholeFile(dir / "ten", 9);
    ASSERT_FALSE(big.ok());
    EXPECT_NE(big.message().find("more than the limit of 9"), std::string::npos);
}

TEST(StagedFileTest, NothingChangesUntilCommitAndAnUncommittedStageLeavesNoTrace) {
    test::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a", "old").ok());
    {
        // The stage goes out of scope at the closing brace without a commit, which has to remove
        // whatever it wrote.
        Result<StagedFile> staged = StageFile(dir / "a", "new");
        ASSERT_TRUE(staged.ok());
        EXPECT_EQ(ReadWholeFile(dir / "a").value(), "old");
    }
    // One entry means that only "a" is left in the folder, with no temporary file beside it.
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1u);
    Result<StagedFile> staged = StageFile(dir / "a", "new");
    ASSERT_TRUE(staged.ok());
    ASSERT_TRUE(staged->Commit().ok());
    EXPECT_EQ(ReadWholeFile(dir / "a").value(), "new");
}

TEST(RandomTest, SeedsAreWholeNumbersThatFitIn64Bits) {
    EXPECT_EQ(Random::ParseSeed("0").value(), 0u);
    EXPECT_EQ(Random::ParseSeed("18446744073709551615").value(), UINT64_MAX);
    // The second text is the largest 64-bit value plus one. The others fail on a sign, a leading
    // space, an exponent, a hex prefix or having no digits, forms that common number parsers may
    // let through.
    for (const char* bad : {"-1", "18446744073709551616", "99999999999999999999999", "", "1e3", "0x10", " 5", "+5"}) {
        Result<uint64_t> seed = Random::ParseSeed(bad);
        EXPECT_FALSE(seed.ok()) << bad;
    }
    EXPECT_NE(Random::ParseSeed("18446744073709551616").message().find("larger than"), std::string::npos);
}

} // namespace
} // namespace nomlet
