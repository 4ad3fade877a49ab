/*
 * Checks on real temporary folders how DataPaths creates the data folders and how DataFolderLock
 * keeps a second holder out. Modes are read back with stat, so the tests see what is on disk and
 * not what was asked for.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/DataFolderLock.h"
#include "engine/DataPaths.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

// Keeps the permission bits with the setuid, setgid and sticky bits, and drops the file type. A
// failed stat is reported and gives 0.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(DataPathsTest, OverrideWinsAndEnsureCreatesMissingFoldersOwnerOnly) {
    test::TempDir dir;
    DataPaths paths = DataPaths::Resolve(dir / "a" / "data");
    EXPECT_EQ(paths.Doc(), dir / "a" / "data" / "Doc");
    ASSERT_TRUE(paths.Ensure().ok());
    for (const fs::path& made : {dir / "a", dir / "a" / "data", paths.Doc()}) {
        EXPECT_EQ(ModeOf(made), 0700u) << made;
    }
}

TEST(DataPathsTest, EnsureNeverChangesTheModeOfAFolderThatExists) {
    test::TempDir dir;
    for (const mode_t mode : {mode_t{0755}, mode_t{01777}}) {
        const fs::path root = dir / ("root" + std::to_string(mode));
        ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
        // mkdir's mode is narrowed by the process umask, while chmod sets it exactly, the sticky
        // bit of 01777 included.
        ASSERT_EQ(::chmod(root.c_str(), mode), 0);
        ASSERT_TRUE(DataPaths(root).Ensure().ok());
        EXPECT_EQ(ModeOf(root), mode);
        EXPECT_EQ(ModeOf(root / "Doc"), 0700u);
    }
}

TEST(DataPathsTest, EnsureRefusesAFileWhereTheFolderShouldBe) {
    test::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Ensure meets it.
    std::ofstream(dir / "data") << "not a folder";
    Status made = DataPaths(dir / "data").Ensure();
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.message().find("data"), std::string::npos) << made.message();
}

TEST(DataFolderLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    test::TempDir dir;
    auto first = DataFolderLock::Acquire(dir.path());
    ASSERT_TRUE(first.ok()) << first.message();
    // Each Acquire opens the file anew, so a second one in this process is refused as a second
    // game's would be.
    auto second = DataFolderLock::Acquire(dir.path());
    ASSERT_FALSE(second.ok());
    EXPECT_NE(second.message().find("is in use by another game"), std::string::npos) << second.message();
    { DataFolderLock released = std::move(first).value(); }
    // The lock moved into the inner block was released at its closing brace.
    EXPECT_TRUE(DataFolderLock::Acquire(dir.path()).ok());
}

} // namespace
} // namespace nomlet
