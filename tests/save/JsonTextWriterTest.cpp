/*
 * Checks that the direct JSON writer yields, byte for byte, what the tree-based writer yields for
 * the same record and settings. A filler visits a record's fields and puts edge-case values in
 * them; both writers then turn the record into text, the direct one also into a buffer left over
 * from earlier records. The tree's text is the reference, so only the indented case spells out
 * what it expects.
 */
#include "save/JsonTextWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "save/AchievementDoc.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/JsonFields.h"
#include "save/OfflineDoc.h"
#include "save/PlayerDoc.h"
#include "save/SignInDoc.h"
#include "save/VersionDoc.h"

namespace nomlet {
namespace {

// Gives every field of a record a value drawn from the tables below, `seed` choosing which, so
// that each kind of field meets zeros, negatives, extremes, escapes and non-UTF-8 bytes.
class Filler {
public:
    // Raising the seed by one moves each field to the next entry of its table, because every
    // overload advances n_ by an amount that does not depend on the values picked.
    explicit Filler(size_t seed) : n_(seed) {}

    void operator()(const char*, int32_t& v) { v = kInts[n_++ % std::size(kInts)]; }
    void operator()(const char*, double& v) { v = kDoubles[n_++ % std::size(kDoubles)]; }
    void operator()(const char*, bool& v) { v = (n_++ % 3) != 0; }
    void operator()(const char*, std::optional<std::string>& v) {
        // One pick beyond the table means no value: with 7 strings the pick runs from 0 to 7, and
        // 7 resets the field.
        const size_t pick = n_++ % (std::size(kStrings) + 1);
        if (pick == std::size(kStrings)) v.reset();
        else v = kStrings[pick];
    }
    void operator()(const char*, DateTime& v) { v = Date(); }
    void operator()(const char*, std::optional<std::vector<int32_t>>& v) {
        // A multiple of 4 leaves the list absent. Otherwise the advanced n_ sets the length: 9
        // becomes 10, and 10 % 5 gives a list that is present but empty, a case of its own.
        if (n_++ % 4 == 0) return v.reset();
        v.emplace();
        for (size_t i = 0; i < n_ % 5; ++i) v->push_back(kInts[(n_ + i) % std::size(kInts)]);
    }
    void operator()(const char*, IntMap& v) {
        v.clear();
        // n_ stands still during the loop and at most 5 neighbouring entries of the 8 become keys,
        // so no key repeats. With n_ = 5 the map gets five pairs, with n_ = 6 none.
        for (size_t i = 0; i < n_ % 6; ++i) v[kInts[(n_ + i) % std::size(kInts)]] = kInts[(n_ + 2 * i) % std::size(kInts)];
        ++n_;
    }
    template <size_t N>
    void operator()(const char*, std::array<int32_t, N>& v) {
        for (auto& item : v) item = kInts[n_++ % std::size(kInts)];
    }
    template <size_t N>
    void operator()(const char*, std::array<DateTime, N>& v) {
        for (auto& item : v) item = Date();
    }

private:
    DateTime Date() {
        const size_t pick = n_++ % 4;
        if (pick == 0) return DateTime();
        if (pick == 1) return DateTime(2026, 3, 4, 5, 6, 7, 890, DateTimeKind::Local);
        if (pick == 2) return DateTime(1999, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc);
        return DateTime(2026, 7, 1, 0, 0, 0, 5, DateTimeKind::Unspecified);
    }

    static constexpr int32_t kInts[] = {0, 1, -1, 7, 101, 2147483647, -2147483647 - 1, 42};
    // 0.1 + 0.2 needs 17 significant digits to read back exactly, 5e-324 is the smallest positive
    // double, and NaN and the infinities have no JSON number form.
    static constexpr double kDoubles[] = {0.0, -0.0, 12.5, 3.0, 0.1 + 0.2, 1e300, -1e-300, 5e-324,
                                          123456789.125, 1e21, NAN, INFINITY, -INFINITY,
                                          std::numeric_limits<double>::max()};
    // 0xff and 0xfe never occur in UTF-8, and the closing 0xE5 0x90 is a three-byte character cut
    // after its second byte.
    static constexpr const char* kStrings[] = {"",
                                               "bench-player",
                                               "quote \" and backslash \\",
                                               "tab\tnew\nline\r\x01\x1f\x7f",
                                               "\xE5\x90\x83\xE8\xB4\xA7",
                                               "bad \xff\xfe utf-8 \xE5\x90",
                                               "/slash </script>"};
    size_t n_;
};

template <typename Record>
void ExpectSameTextAsTree(const char* what) {
    JsonWriterSettings game;
    JsonWriterSettings keep;
    keep.ignoreDefault = false;
    keep.ignoreNull = false;
    // The save pass writes into one buffer per document, pass after pass: what the buffer held
    // before (a longer or a shorter text) must leave no trace.
    std::string reused = "stale text from an earlier pass, longer than some records' texts";
    for (const JsonWriterSettings& settings : {game, keep}) {
        const Record fresh;
        EXPECT_EQ(WriteRecordJson(fresh, settings), WriteRecordJsonTree(fresh, settings)) << what << " (new)";
        // 40 consecutive seeds outnumber the longest table (14 doubles), so each scalar field
        // meets every entry of its table.
        for (size_t seed = 0; seed < 40; ++seed) {
            Record record;
            Filler filler(seed);
            Record::Fields(record, filler);
            const std::string tree = WriteRecordJsonTree(record, settings);
            EXPECT_EQ(WriteRecordJson(record, settings), tree) << what << " seed " << seed;
            WriteRecordJsonTo(record, reused, settings);
            EXPECT_EQ(reused, tree) << what << " seed " << seed << " (reused buffer)";
        }
    }
}

// The save pass writes each document's text directly; it must be the very text the tree gave,
// byte for byte, for every record and every kind of value.
TEST(JsonTextWriterTest, WritesTheTreeWritersTextForEveryDocument) {
    ExpectSameTextAsTree<VersionDocData>("Version");
    ExpectSameTextAsTree<PlayerDocData>("Player");
    ExpectSameTextAsTree<GameDocData>("Game");
    ExpectSameTextAsTree<AttributeDocData>("Attribute");
    ExpectSameTextAsTree<SignInDocData>("SignIn");
    ExpectSameTextAsTree<ChestDocData>("Chest");
    ExpectSameTextAsTree<OfflineDocData>("Offline");
    ExpectSameTextAsTree<AchievementDocData>("Achievement");
}

TEST(JsonTextWriterTest, IndentedTextStillComesFromTheTree) {
    JsonWriterSettings indented;
    indented.indent = 2;
    GameDocData game;
    game.Gold = 2;
    EXPECT_EQ(WriteRecordJson(game, indented), "{\n  \"Gold\": 2.0\n}");
    // Compact text with another value goes in first, so anything appended to it or left of it
    // would show.
    std::string reused = "{\"Gold\":1.0}";
    WriteRecordJsonTo(game, reused, indented);
    EXPECT_EQ(reused, "{\n  \"Gold\": 2.0\n}");
}

} // namespace
} // namespace nomlet
