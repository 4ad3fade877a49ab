/*
 * Pins the byte format ByteBuf reads and writes: compact integers of one to five bytes,
 * little-endian floats, length-prefixed strings and counted lists. Integer and float bytes are
 * spelled out by hand, so a matching mistake in writer and reader can't hide behind a round trip.
 * The bad-input cases keep two states apart: Failed(), after a read that ran out of bytes, and
 * Damaged(), which a list cut short sets even while Failed() is still false.
 */
#include "config/ByteBuf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace nomlet {
namespace {

// Takes ints so that values such as 0xFF can stand in braces without a narrowing error; push_back
// keeps zero bytes, which a plain C string would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

struct CompactCase {
    int64_t value; // as int32 when negative
    std::string bytes;
};

class CompactIntegerTest : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactIntegerTest, WritesShortestFormAndReadsItBack) {
    const CompactCase& c = GetParam();
    ByteBuf out;
    out.WriteInt(static_cast<int32_t>(c.value));
    EXPECT_EQ(out.Bytes(), c.bytes);

    ByteBuf in(c.bytes);
    EXPECT_EQ(in.ReadInt(), static_cast<int32_t>(c.value));
    EXPECT_FALSE(in.Failed());
    // Size() counts the bytes still unread, so zero shows that the reader took exactly the length
    // the writer chose.
    EXPECT_EQ(in.Size(), 0);
}

// The cases sit on both sides of each length step, at 7, 14, 21 and 28 bits. The leading one bits
// of the first byte tell how many bytes follow, and the value is stored high byte first: 300 is
// 0x12C, so 0x80 | 0x01 and then 0x2C. A negative int has its top bit set and so takes the full
// five bytes.
INSTANTIATE_TEST_SUITE_P(
    LengthBoundaries, CompactIntegerTest,
    ::testing::Values(CompactCase{0, Bytes({0x00})}, CompactCase{127, Bytes({0x7F})},
                      CompactCase{128, Bytes({0x80, 0x80})}, CompactCase{300, Bytes({0x81, 0x2C})},
                      CompactCase{(1 << 14) - 1, Bytes({0xBF, 0xFF})}, CompactCase{1 << 14, Bytes({0xC0, 0x40, 0x00})},
                      CompactCase{(1 << 21) - 1, Bytes({0xDF, 0xFF, 0xFF})},
                      CompactCase{1 << 21, Bytes({0xE0, 0x20, 0x00, 0x00})},
                      CompactCase{(1 << 28) - 1, Bytes({0xEF, 0xFF, 0xFF, 0xFF})},
                      CompactCase{1 << 28, Bytes({0xF0, 0x10, 0x00, 0x00, 0x00})},
                      CompactCase{INT32_MAX, Bytes({0xF0, 0x7F, 0xFF, 0xFF, 0xFF})},
                      CompactCase{-1, Bytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFF})},
                      CompactCase{INT32_MIN, Bytes({0xF0, 0x80, 0x00, 0x00, 0x00})},
                      CompactCase{-1984916852, Bytes({0xF0, 0x89, 0xB0, 0x92, 0x8C})}));

TEST(ByteBufTest, ReaderAcceptsLongerFormsAndIgnoresLowBitsOfFiveByteHeader) {
    // The same 100 (0x64) in each wider form. In the last one the header is 0xFF instead of 0xF0:
    // its low four bits carry nothing, since the value comes whole from the next four bytes.
    for (const std::string& bytes : {Bytes({0x80, 0x64}), Bytes({0xC0, 0x00, 0x64}), Bytes({0xE0, 0x00, 0x00, 0x64}),
                                     Bytes({0xF0, 0x00, 0x00, 0x00, 0x64}), Bytes({0xFF, 0x00, 0x00, 0x00, 0x64})}) {
        ByteBuf in(bytes);
        EXPECT_EQ(in.ReadInt(), 100);
        EXPECT_EQ(in.Size(), 0);
        EXPECT_FALSE(in.Failed());
    }
}

TEST(ByteBufTest, TruncatedCompactIntegerFailsAndStaysFailed) {
    // Each input is one byte short of what its header asks for; 0xC0, for example, needs two more
    // bytes and gets one.
    for (const std::string& bytes : {Bytes({0x80}), Bytes({0xC0, 0x01}), Bytes({0xE0, 0, 0}), Bytes({0xF0, 0, 0, 0})}) {
        ByteBuf in(bytes);
        EXPECT_EQ(in.ReadInt(), 0);
        EXPECT_TRUE(in.Failed());
        EXPECT_NE(in.ErrorMessage().find("compact integer"), std::string::npos) << in.ErrorMessage();
        // The read index did not move and later reads give nothing.
        EXPECT_EQ(in.ReadIndex(), 0);
        EXPECT_EQ(in.ReadString(), "");
        EXPECT_TRUE(in.Failed());
    }
}

TEST(ByteBufTest, FloatsAndDoublesAreLittleEndian) {
    ByteBuf out;
    out.WriteDouble(10.0);
    out.WriteFloat(2.5f);
    // 10.0 is 0x4024000000000000 and 2.5f is 0x40200000, both stored low byte first and with no
    // padding between them.
    EXPECT_EQ(out.Bytes(), Bytes({0, 0, 0, 0, 0, 0, 0x24, 0x40, 0, 0, 0x20, 0x40}));

    ByteBuf in(out.Bytes());
    EXPECT_EQ(in.ReadDouble(), 10.0);
    EXPECT_EQ(in.ReadFloat(), 2.5f);
    // The two values used up all twelve bytes, so this read gives zero and sets the failure.
    EXPECT_EQ(in.ReadFloat(), 0.0f);
    EXPECT_TRUE(in.Failed());
}

TEST(ByteBufTest, StringsWithZeroOrNegativeLengthAreEmptyAndReadNothingMore) {
    // Three strings in a row: length 0, length -1 in five-byte form, then length 2 with its text.
    // "hi" is found only if the negative length moves the index past its own five bytes and no
    // further.
    ByteBuf in(Bytes({0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 'h', 'i'}));
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_EQ(in.ReadIndex(), 1);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_EQ(in.ReadString(), "hi");
    EXPECT_FALSE(in.Failed());
}

TEST(ByteBufTest, StringLongerThanTheRestFails) {
    ByteBuf in(Bytes({0x05, 'a', 'b'}));
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_TRUE(in.Failed());
    // The message names the declared length, 5, not the two bytes that are left.
    EXPECT_NE(in.ErrorMessage().find("needs 5 bytes"), std::string::npos) << in.ErrorMessage();
}

TEST(ByteBufTest, ListCountBeyondTheBytesLeftReadsOnlyWhatIsThereThenTheNextReadFails) {
    // Ten ints declared, three one-byte ints present.
    ByteBuf in(Bytes({0x0A, 1, 2, 3}));
    // Ten ints can't fit in three bytes even at one byte each. The ints present are returned
    // without a failed read, so a caller that checks only Failed() would take the list as
    // complete.
    EXPECT_EQ(in.ReadIntList(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(in.Failed());
    // The buffer knows the list was cut short, so a loader can refuse the file even when nothing
    // follows the list.
    EXPECT_TRUE(in.Damaged());
    EXPECT_NE(in.ErrorMessage().find("a list of 10 elements"), std::string::npos) << in.ErrorMessage();
    in.ReadInt();
    EXPECT_TRUE(in.Failed());
}

TEST(ByteBufTest, HugeListCountNeitherAllocatesNorLoopsPastTheData) {
    // A count of 2^31 - 1 followed by two floats' worth of bytes.
    ByteBuf in(Bytes({0xF0, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F, 0, 0, 0x20, 0x40}));
    // Eight bytes are left after the count: 1.0f, 2.5f and nothing for a third. The failed third
    // read still adds its element, hence a size of 3, and then the loop must stop.
    std::vector<float> values = in.ReadFloatList();
    EXPECT_TRUE(in.Failed()); // the third float runs out of bytes
    EXPECT_EQ(values.size(), 3u);
    // Space must be reserved by the bytes left, eight here; reserving by the declared count would
    // ask for about 8 GiB.
    EXPECT_LE(values.capacity(), 8u);
}

TEST(ByteBufTest, ListOfListsRoundTrips) {
    const IntListList prizes{{101, 50}, {}, {-1, 300, 7}};
    ByteBuf out;
    out.WriteIntListList(prizes);
    ByteBuf in(out.Bytes());
    EXPECT_EQ(in.ReadIntListList(), prizes);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Size(), 0);

    // An inner list cut short: what is there is read, and the buffer is damaged, so that a
    // loader refuses the file.
    ByteBuf cut(Bytes({0x01, 0x09, 5, 6}));
    // One list is declared, and that list declares nine ints with only 5 and 6 behind it.
    EXPECT_EQ(cut.ReadIntListList(), (IntListList{{5, 6}}));
    EXPECT_TRUE(cut.Damaged());
    EXPECT_NE(cut.ErrorMessage().find("a list of 9 elements"), std::string::npos) << cut.ErrorMessage();
}

TEST(ByteBufTest, NegativeListCountGivesAnEmptyList) {
    // The count is -1, so no element is read and the 0x07 is still there for the next ReadInt().
    ByteBuf in(Bytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}));
    EXPECT_TRUE(in.ReadIntList().empty());
    EXPECT_EQ(in.ReadInt(), 7);
    EXPECT_FALSE(in.Failed());
}

} // namespace
} // namespace nomlet
