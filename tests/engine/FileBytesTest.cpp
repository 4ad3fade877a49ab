// A file read whole as one view: large files mapped, small ones read, refused exactly as
// ReadWholeFile refuses them, and a mapped file that shrinks reads as zeros instead of crashing.

#include "engine/FileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/AtomicFile.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Repeats every 23 bytes: index 22 gives 'w' and index 23 gives 'a' again. No byte is ever '\0',
// so a zero in a view cannot be mistaken for content.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

TEST(FileBytesTest, LargeFilesAreMappedSmallOnesReadAndBothHoldTheFile) {
    test::TempDir dir;
    // The threshold is inclusive: a file of kMapFromBytes is mapped, one byte less is read. The
    // odd 17 makes the last size no multiple of the threshold.
    const struct {
        size_t size;
        bool mapped;
    } cases[] = {{0, false}, {10, false}, {kMapFromBytes - 1, false}, {kMapFromBytes, true}, {3 * kMapFromBytes + 17, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string content = Pattern(c.size);
        ASSERT_TRUE(WriteFileAtomically(dir / "f", content).ok());
        Result<FileBytes> bytes = ReadFileBytes(dir / "f");
        ASSERT_TRUE(bytes.ok()) << bytes.message();
        EXPECT_EQ(bytes->Mapped(), c.mapped);
        EXPECT_EQ(bytes->size(), c.size);
        // Compared inside EXPECT_TRUE so that a mismatch does not print both contents in full.
        EXPECT_TRUE(bytes->View() == content);
        // Moving keeps the one mapping; the moved-from value is empty.
        FileBytes moved = std::move(bytes).value();
        EXPECT_TRUE(moved.View() == content);
    }
}

TEST(FileBytesTest, RefusesWhatReadWholeFileRefusesWithTheSameMessages) {
    test::TempDir dir;
    // Opening a FIFO for reading blocks by default until a writer appears, so a reader that opened
    // this one carelessly would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "big", Pattern(kMapFromBytes * 2)).ok());
    const struct {
        std::filesystem::path path;
        size_t limit;
    } cases[] = {{dir / "missing", kMaxReadBytes}, {dir / "fifo", kMaxReadBytes}, {dir.path(), kMaxReadBytes},
                 {dir / "big", kMapFromBytes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        Result<FileBytes> bytes = ReadFileBytes(c.path, c.limit);
        Result<std::string> whole = ReadWholeFile(c.path, c.limit);
        ASSERT_FALSE(bytes.ok());
        ASSERT_FALSE(whole.ok());
        EXPECT_EQ(bytes.message(), whole.message());
        EXPECT_EQ(bytes.error().code, whole.error().code);
    }
    // The loop only shows that both readers agree; this pins the code itself.
    EXPECT_EQ(ReadFileBytes(dir / "missing").error().code, kFileMissing);
}

TEST(FileBytesTest, AMappedFileThatShrinksReadsItsLostBytesAsZerosAndSaysSo) {
    test::TempDir dir;
    const size_t size = kMapFromBytes * 2;
    const std::string content = Pattern(size);
    ASSERT_TRUE(WriteFileAtomically(dir / "f", content).ok());
    Result<FileBytes> bytes = ReadFileBytes(dir / "f");
    ASSERT_TRUE(bytes.ok() && bytes->Mapped());
    // Truncated after the mapping exists. Touching a mapped page that lies wholly past the new end
    // raises SIGBUS, which would normally end the process.
    ASSERT_EQ(::truncate((dir / "f").c_str(), 1000), 0);
    // Capture starts before the first touch of the lost bytes, so the notice cannot slip out
    // earlier.
    testing::internal::CaptureStderr();
    const std::string_view view = bytes->View();
    EXPECT_EQ(view[size - 1], '\0');
    EXPECT_EQ(view[size / 2], '\0');
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("shrank while in use"), std::string::npos) << said;
    // What the file still holds is there; the view keeps its size.
    EXPECT_EQ(view.substr(0, 1000), std::string_view(content).substr(0, 1000));
    EXPECT_EQ(view.size(), size);
}

} // namespace
} // namespace nomlet
