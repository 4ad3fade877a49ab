/*
 * Tests the bundle format from both ends: BundleFile::Write makes the bytes, and
 * AssetBundle::FromBytes or BundleFile::ReadIndex reads them back, whole or after deliberate
 * damage. The damage tests edit a small known file at computed offsets, and renew the checksum
 * where the table was changed, so the offsets here depend on the header size and record layout.
 * Other tests cover how long asset bytes live, the mapping of large files, and when JSON assets
 * are parsed. The last ones check Crc32 against fixed values and a plain bitwise version.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>

#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/FileBytes.h"
#include "engine/Prefab.h"
#include "services/AssetBundle.h"
#include "services/BundleFile.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

std::string TwoEntryBundle() {
    // zeta is given first but stored second, as "MainUI" sorts before it ('M' is below 'z'), so
    // the first record belongs to MainUI; the damage offsets below rely on that.
    Result<std::string> file = BundleFile::Write({{"zeta", AssetKind::Sound, "RIFFdata"},
                                                  {"MainUI", AssetKind::Prefab, "{\"name\":\"MainUI\"}"}});
    EXPECT_TRUE(file.ok());
    return file.value();
}

void PutU64(std::string& bytes, size_t at, uint64_t value) {
    // Lowest byte first: 1000, which is 0x3E8, becomes E8 03 and six zero bytes.
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Rewrites the header's checksum so that a damaged field is caught by its own check, not the CRC.
void FixCrc(std::string& bytes) {
    // The checksum covers the bytes after the header and sits in header bytes 24 to 27, so this
    // must run after the last edit to the table or data, and edits to the header itself need no
    // call.
    const uint32_t crc = BundleFile::Crc32(std::string_view(bytes).substr(BundleFile::kHeaderSize));
    for (int i = 0; i < 4; ++i) bytes[24 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

TEST(BundleFileTest, WriteThenReadGivesEveryEntrySortedByName) {
    Result<BundlePtr> bundle = AssetBundle::FromBytes("prefab/ui", TwoEntryBundle());
    ASSERT_TRUE(bundle.ok()) << bundle.message();
    ASSERT_EQ(bundle.value()->Assets().size(), 2u);
    EXPECT_EQ(bundle.value()->Assets()[0]->name(), "MainUI");
    AssetPtr zeta = bundle.value()->Find("zeta");
    ASSERT_TRUE(zeta);
    EXPECT_EQ(zeta->kind(), AssetKind::Sound);
    EXPECT_EQ(zeta->Bytes(), "RIFFdata");
    EXPECT_EQ(bundle.value()->Find("MainUI")->Bytes(), "{\"name\":\"MainUI\"}");
    EXPECT_EQ(bundle.value()->Find("mainui"), nullptr);
}

TEST(BundleFileTest, EmptyEntriesAndEmptyBundlesAreValid) {
    Result<std::string> file = BundleFile::Write({{"empty", AssetKind::Data, ""}});
    ASSERT_TRUE(file.ok());
    Result<BundlePtr> bundle = AssetBundle::FromBytes("b", file.value());
    ASSERT_TRUE(bundle.ok()) << bundle.message();
    EXPECT_EQ(bundle.value()->Find("empty")->Size(), 0u);

    Result<std::string> none = BundleFile::Write({});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value().size(), BundleFile::kHeaderSize);
    EXPECT_TRUE(AssetBundle::FromBytes("none", none.value()).ok());
}

TEST(BundleFileTest, WriteRefusesRepeatedAndUnusableNames) {
    EXPECT_FALSE(BundleFile::Write({{"a", AssetKind::Data, "1"}, {"a", AssetKind::Data, "2"}}).ok());
    for (std::string bad : {std::string(""), std::string("a/b"), std::string("a\\b"), std::string(256, 'x'),
                            std::string("tab\tname")}) {
        EXPECT_FALSE(BundleFile::Write({{bad, AssetKind::Data, "1"}}).ok()) << bad;
    }
}

TEST(BundleFileTest, ARepeatedNameIsFoundInAnyOrder) {
    // Three entries "bb", "cc", "dd" as written (sorted); each case renames some of them in place.
    struct Case {
        const char* names[3];
        const char* expected; // empty: reads
    };
    // The second and third cases put a different name between the equal ones, so comparing
    // neighbours would miss them. The last two are out of order but have no repeat, and are read.
    const Case cases[] = {
        {{"bb", "bb", "dd"}, "entry 2 of 3: second entry named \"bb\""},
        {{"bb", "cc", "bb"}, "entry 3 of 3: second entry named \"bb\""},
        {{"cc", "bb", "cc"}, "entry 3 of 3: second entry named \"cc\""},
        {{"dd", "cc", "bb"}, ""},
        {{"bb", "dd", "cc"}, ""},
    };
    constexpr size_t kRecord = 2 + 2 + 2 + 16; // length, a two-byte name, kind and reserved, offset, size
    for (const Case& c : cases) {
        std::string bytes = BundleFile::Write({{"bb", AssetKind::Data, "1"}, {"cc", AssetKind::Data, "2"}, {"dd", AssetKind::Data, "3"}}).value();
        // The new names are as long as the old ones, so nothing else moves. Records are 22 bytes
        // apart and each name follows its 2-byte length, which puts the three names at bytes 34,
        // 56 and 78.
        for (size_t i = 0; i < 3; ++i) bytes.replace(BundleFile::kHeaderSize + i * kRecord + 2, 2, c.names[i]);
        FixCrc(bytes);
        Result<BundleFile::Index> index = BundleFile::ReadIndex(bytes, "b");
        if (std::string_view(c.expected).empty()) {
            ASSERT_TRUE(index.ok()) << index.message();
            EXPECT_EQ(index->entries[2].name, c.names[2]);
        } else {
            ASSERT_FALSE(index.ok()) << c.names[0] << c.names[1] << c.names[2];
            EXPECT_NE(index.message().find(c.expected), std::string::npos) << index.message();
        }
    }
}

struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    const char* expected; // part of the error message
};

class DamagedBundleTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedBundleTest, IsAClearErrorNeverACrash) {
    std::string bytes = TwoEntryBundle();
    GetParam().apply(bytes);
    Result<BundlePtr> bundle = AssetBundle::FromBytes("prefab/ui", bytes);
    ASSERT_FALSE(bundle.ok()) << GetParam().what;
    EXPECT_NE(bundle.message().find("bundle prefab/ui: "), std::string::npos) << bundle.message();
    EXPECT_NE(bundle.message().find(GetParam().expected), std::string::npos) << bundle.message();
}

// Offsets into the two-entry file: header 32 bytes; the first record ("MainUI") is its name
// length (2), the name (6), kind and reserved (2), offset (8) and size (8).
constexpr size_t kFirstRecord = BundleFile::kHeaderSize;
// 32 + 2 + 6 + 2 = 42; the size field then starts at 50.
constexpr size_t kFirstOffset = kFirstRecord + 2 + 6 + 2;
constexpr size_t kFirstSize = kFirstOffset + 8;

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBundleTest,
    testing::Values(
        Damage{"empty file", [](std::string& b) { b.clear(); }, "truncated header"},
        Damage{"cut inside the header", [](std::string& b) { b.resize(20); }, "truncated header"},
        Damage{"cut inside the data", [](std::string& b) { b.resize(b.size() - 3); }, "truncated"},
        Damage{"cut inside the table", [](std::string& b) { b.resize(kFirstOffset); }, "truncated"},
        Damage{"bad magic", [](std::string& b) { b[0] = 'X'; }, "bad magic"},
        Damage{"other version", [](std::string& b) { b[4] = 9; }, "unsupported version 9"},
        Damage{"a flipped data byte", [](std::string& b) { b.back() ^= 0x40; }, "checksum mismatch"},
        Damage{"bytes after the end", [](std::string& b) { b += "junk"; }, "after the declared end"},
        Damage{"entry past the end",
               [](std::string& b) {
                   // 1000 bytes from offset 10 is more than the entire small file holds. The
                   // checksum is renewed, so the range check has to catch it.
                   PutU64(b, kFirstOffset, 10);
                   PutU64(b, kFirstSize, 1000);
                   FixCrc(b);
               },
               "run past the end"},
        Damage{"entry size that wraps around",
               [](std::string& b) {
                   // 5 + (2^64 - 3) wraps to 2 in 64 bits, so a check that simply adds offset and
                   // size would take the entry for a tiny one within the data.
                   PutU64(b, kFirstOffset, 5);
                   PutU64(b, kFirstSize, UINT64_MAX - 2);
                   FixCrc(b);
               },
               "run past the end"},
        Damage{"name longer than the table",
               [](std::string& b) {
                   // Both length bytes become FF, a name of 65535 bytes in a table of 50.
                   b[kFirstRecord] = static_cast<char>(0xFF);
                   b[kFirstRecord + 1] = static_cast<char>(0xFF);
                   FixCrc(b);
               },
               "ends inside the record"},
        Damage{"unknown kind",
               [](std::string& b) {
                   b[kFirstRecord + 2 + 6] = 42;
                   FixCrc(b);
               },
               "unknown kind 42"},
        Damage{"entry count beyond the table",
               [](std::string& b) {
                   // The count is a header field, outside the checksum, so no FixCrc is needed
                   // here.
                   b[8] = static_cast<char>(0xFF);
                   b[9] = static_cast<char>(0xFF);
               },
               "entry count"}),
    [](const testing::TestParamInfo<Damage>& info) {
        // Test names may hold only letters, digits and underscores, so "bad magic" becomes
        // "bad_magic"; two cases whose names differ only in punctuation would collide.
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// A large bundle is read as a mapping of its file; one that lost its tail after it was mapped is
// refused as damaged (its lost bytes read as zeros), and its assets stay readable after the
// bundle goes.
TEST(BundleFileTest, AMappedBundleIsCheckedAndOneCutUnderItsMappingIsRefused) {
    test::TempDir dir;
    // The first entry alone reaches the mapping threshold, so the file with its header and table
    // lies above it.
    Result<std::string> file = BundleFile::Write({{"big", AssetKind::Sound, std::string(kMapFromBytes, 'x')},
                                                  {"small", AssetKind::Data, "tail"}});
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(WriteFileAtomically(dir / "sound", file.value()).ok());
    AssetPtr small;
    {
        Result<FileBytes> bytes = ReadFileBytes(dir / "sound");
        ASSERT_TRUE(bytes.ok() && bytes->Mapped());
        Result<BundlePtr> bundle = AssetBundle::FromBytes("sound", std::move(bytes).value());
        ASSERT_TRUE(bundle.ok()) << bundle.message();
        small = bundle.value()->Find("small");
    }
    EXPECT_EQ(small->Bytes(), "tail");

    Result<FileBytes> bytes = ReadFileBytes(dir / "sound");
    ASSERT_TRUE(bytes.ok() && bytes->Mapped());
    // The cut comes after the mapping was made and before the bundle is parsed, so the mapping is
    // longer than the file it rests on.
    ASSERT_EQ(::truncate((dir / "sound").c_str(), static_cast<off_t>(file->size() / 2)), 0);
    testing::internal::CaptureStderr();
    Result<BundlePtr> cut = AssetBundle::FromBytes("sound", std::move(bytes).value());
    // Read before the assertion below, which could return from the test with stderr still
    // captured.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("shrank"), std::string::npos);
    ASSERT_FALSE(cut.ok());
    EXPECT_NE(cut.message().find("sound"), std::string::npos) << cut.message();
}

TEST(BundleFileTest, AssetsOutliveTheirBundle) {
    AssetPtr asset;
    {
        Result<BundlePtr> bundle = AssetBundle::FromBytes("b", TwoEntryBundle());
        ASSERT_TRUE(bundle.ok());
        asset = bundle.value()->Find("zeta");
    }
    EXPECT_EQ(asset->Bytes(), "RIFFdata");
}

// A bundle's JSON is parsed as it is read (off the main thread in the game): every user of a
// prefab gets that one tree under its own name, other JSON keeps its document, and a broken
// prefab is reported by its user.
TEST(BundleFileTest, PrefabsAreParsedOnceWithTheirBundleAndNamedByTheirUser) {
    Result<std::string> file = BundleFile::Write({{"MainUI", AssetKind::Prefab, R"({"name": "MainUI", "children": [{"name": "Top"}]})"},
                                                  {"Broken", AssetKind::Prefab, R"({"name": "Broken", "colour": 1})"},
                                                  {"Cut", AssetKind::Prefab, R"({"name": )"},
                                                  {"Actor", AssetKind::Prefab, R"({"layers": [1, 2]})"},
                                                  {"zeta", AssetKind::Data, R"({"layers": [1, 2]})"}});
    ASSERT_TRUE(file.ok());
    Result<BundlePtr> bundle = AssetBundle::FromBytes("prefab/ui", file.value());
    // The bundle loads although two of its prefabs are faulty; their errors appear only when
    // ParsePrefab is called.
    ASSERT_TRUE(bundle.ok()) << bundle.message();

    AssetPtr main = bundle.value()->Find("MainUI");
    Result<Prefab> first = main->ParsePrefab("Prefab/UI/MainUI");
    Result<Prefab> second = main->ParsePrefab("elsewhere");
    ASSERT_TRUE(first.ok()) << first.message();
    ASSERT_TRUE(second.ok()) << second.message();
    // The same root for both calls shows that they share one tree; the source name belongs to the
    // individual Prefab.
    EXPECT_EQ(first->SharedRoot(), second->SharedRoot());
    EXPECT_EQ(first->Source(), "Prefab/UI/MainUI");
    EXPECT_EQ(second->Source(), "elsewhere");
    ASSERT_EQ(first->Root().children.size(), 1u);
    EXPECT_EQ(first->Root().children[0].name, "Top");

    EXPECT_EQ(main->Document(), nullptr);

    // Broken is valid JSON but not a valid prefab, Cut stops in the middle of a value; both errors
    // must carry the name the user passed.
    for (const char* name : {"Broken", "Cut"}) {
        Result<Prefab> broken = bundle.value()->Find(name)->ParsePrefab(std::string("Prefab/UI/") + name);
        ASSERT_FALSE(broken.ok()) << name;
        EXPECT_NE(broken.message().find(std::string("Prefab/UI/") + name), std::string::npos) << broken.message();
    }
    EXPECT_EQ(bundle.value()->Find("Cut")->Document(), nullptr);

    // Actor has the Prefab kind but no prefab's shape, so it keeps its JSON document; the same
    // text under the Data kind below keeps none.
    const auto& document = bundle.value()->Find("Actor")->Document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->at("layers").size(), 2u);
    EXPECT_EQ(bundle.value()->Find("zeta")->Document(), nullptr); // only JSON assets are parsed
}

TEST(BundleFileTest, Crc32MatchesTheCommonCheckValue) {
    EXPECT_EQ(BundleFile::Crc32("123456789"), 0xCBF43926u);
    // Longer than a block of eight with a ragged end, whole and continued from any split.
    std::string bytes;
    for (int i = 0; i < 1003; ++i) bytes.push_back(static_cast<char>((i * 7) % 251));
    EXPECT_EQ(BundleFile::Crc32(bytes), 0xC9AA2134u);
    for (size_t split : {size_t{0}, size_t{1}, size_t{5}, size_t{8}, size_t{500}, size_t{1003}}) {
        const std::string_view view(bytes);
        // The CRC of the first part seeds that of the rest. A split at 0 or 1003 makes one part
        // empty, which must leave the CRC unchanged.
        EXPECT_EQ(BundleFile::Crc32(view.substr(split), BundleFile::Crc32(view.substr(0, split))), 0xC9AA2134u) << split;
    }
}

// Long inputs take the folding path (blocks of 64, then of 16, then single bytes): every length
// around those steps agrees with the CRC worked out bit by bit.
TEST(BundleFileTest, Crc32OfLongInputsMatchesTheBitwiseCrc) {
    auto bitwise = [](std::string_view bytes, uint32_t crc) {
        // Inverted on entry and on return, so a returned value can be passed in again as the seed.
        crc = ~crc;
        for (char c : bytes) {
            crc ^= static_cast<uint8_t>(c);
            // 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    std::string bytes;
    uint32_t state = 12345;
    for (int i = 0; i < 5000; ++i) {
        // A fixed generator in wrapping 32-bit arithmetic, so the bytes are the same in each run;
        // the top byte is taken because the low bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    // Lengths on both sides of the steps: 79, 80 and 81 surround 64 + 16, and 143 is two blocks of
    // 64 and 15 single bytes.
    for (size_t length : {63, 64, 65, 79, 80, 81, 127, 128, 129, 143, 191, 192, 255, 4096 + 13, 5000}) {
        const std::string_view view = std::string_view(bytes).substr(0, length);
        EXPECT_EQ(BundleFile::Crc32(view), bitwise(view, 0)) << length;
        EXPECT_EQ(BundleFile::Crc32(view, 0xDEADBEEFu), bitwise(view, 0xDEADBEEFu)) << length;
    }
}

} // namespace
} // namespace nomlet
