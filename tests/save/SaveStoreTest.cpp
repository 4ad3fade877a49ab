#include "save/SaveStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/AtomicFile.h"
#include "SaveTestSupport.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A text the file already holds is not written again; anything that touched the file since this
// store read or wrote it (another writer, a deletion, wider permissions, a cleared folder, a
// document set aside) makes the next write a real one again.
TEST(SaveStoreTest, RewritesOnlyWhatTheFileDoesNotHoldAlready) {
    struct Case {
        const char* name;
        void (*touch)(const SaveStore& store, const fs::path& file);
    };
    const Case cases[] = {
        {"another store wrote the same key",
         [](const SaveStore& store, const fs::path&) {
             ASSERT_TRUE(SaveStore(store.Dir(), test::TestCipher()).WriteText("Game", "{\"other\":1}").ok());
         }},
        {"the file was deleted", [](const SaveStore&, const fs::path& file) { fs::remove(file); }},
        {"the file was opened up", [](const SaveStore&, const fs::path& file) { ::chmod(file.c_str(), 0644); }},
        {"the folder was cleared", [](const SaveStore& store, const fs::path&) { ASSERT_TRUE(store.ClearAll().ok()); }},
        {"the document was set aside",
         [](const SaveStore& store, const fs::path&) { ASSERT_TRUE(store.MoveAside("Game", DateTime(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc)).ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const SaveStore store(dir.path() / "Doc", test::TestCipher());
        ASSERT_TRUE(store.EnsureDir().ok());
        const fs::path file = store.PathOf("Game");
        ASSERT_TRUE(store.WriteText("Game", "{\"a\":1}").ok());
        const ino_t written = InodeOf(file);
        ASSERT_NE(written, 0u);

        // The same text again: the file stays the one written.
        ASSERT_TRUE(store.WriteText("Game", "{\"a\":1}").ok());
        EXPECT_EQ(InodeOf(file), written);

        c.touch(store, file);
        ASSERT_TRUE(store.WriteText("Game", "{\"a\":1}").ok());
        EXPECT_EQ(store.ReadText("Game").value(), "{\"a\":1}");
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u);
    }
}

// A store that only read the file (the next start) skips the same text, and writes a changed one.
TEST(SaveStoreTest, ATextReadBackIsKnownAndAChangedTextIsWritten) {
    test::TempDir dir;
    const fs::path docDir = dir.path() / "Doc";
    ASSERT_TRUE(SaveStore(docDir, test::TestCipher()).EnsureDir().ok());
    ASSERT_TRUE(SaveStore(docDir, test::TestCipher()).WriteText("Player", "{\"p\":1}").ok());
    const SaveStore next(docDir, test::TestCipher());
    const fs::path file = next.PathOf("Player");
    ASSERT_EQ(next.ReadText("Player").value(), "{\"p\":1}");
    const ino_t before = InodeOf(file);
    ASSERT_TRUE(next.WriteText("Player", "{\"p\":1}").ok());
    EXPECT_EQ(InodeOf(file), before);
    ASSERT_TRUE(next.WriteText("Player", "{\"p\":2}").ok());
    EXPECT_NE(InodeOf(file), before);
    EXPECT_EQ(SaveStore(docDir, test::TestCipher()).ReadText("Player").value(), "{\"p\":2}");
}

} // namespace
} // namespace nomlet
