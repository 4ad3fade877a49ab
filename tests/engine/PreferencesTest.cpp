/*
 * Exercises the preferences store and the atomic file writer against real files in a temporary
 * folder. Stored values go out through the setters and Save, then come back through Load on a
 * second object with the same path, so they can arrive only by way of the disk. The dirty-flag
 * test instead stays in memory and compares a clean store with changed copies of it. The writer
 * tests replace files and then look at the bytes, the permission bits and what is left in the
 * folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/DataPaths.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

TEST(PreferencesTest, ValuesSurviveARestartAndTheFileIsOwnerOnly) {
    test::TempDir dir;
    {
        // This store lives in a block of its own, so it is destroyed before the next one opens the
        // same path. Load must succeed although the file does not exist yet, as on a first start.
        Preferences prefs(dir / "prefs.json");
        ASSERT_TRUE(prefs.Load().ok());
        prefs.SetInt("IsFirstGame_", 1);
        prefs.SetFloat("volume", 0.5f);
        prefs.SetString("KX_SESSION_TOKEN", "t");
        // One key is set as an int and then as a string. The later kind replaces the earlier one,
        // so after the reload GetInt falls back to its default of -1 while GetString gives the
        // text.
        prefs.SetInt("kind", 3);
        prefs.SetString("kind", "now text");
        ASSERT_TRUE(prefs.Save().ok());
    }
    Preferences prefs(dir / "prefs.json");
    ASSERT_TRUE(prefs.Load().ok());
    EXPECT_EQ(prefs.GetInt("IsFirstGame_"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.5f);
    EXPECT_EQ(prefs.GetString("KX_SESSION_TOKEN"), "t");
    EXPECT_EQ(prefs.GetInt("kind", -1), -1);
    EXPECT_EQ(prefs.GetString("kind"), "now text");
    struct stat info{};
    ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &info), 0);
    // The mask drops the file-type bits that stat also puts in st_mode. 0600 leaves read and write
    // to the owner and nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Only a change makes the store dirty (and so written by the frame): a start sets keys to the values
// they already have.
TEST(PreferencesTest, SettingTheValueAKeyHoldsLeavesTheStoreClean) {
    Preferences prefs;
    prefs.SetInt("i", 1);
    prefs.SetFloat("f", 0.0f);
    prefs.SetString("s", "a");
    // Saving clears the dirty flag, which gives the repeated sets below a clean store to start
    // from.
    ASSERT_TRUE(prefs.Save().ok());
    ASSERT_FALSE(prefs.Dirty());
    prefs.SetInt("i", 1);
    prefs.SetFloat("f", 0.0f);
    prefs.SetString("s", "a");
    EXPECT_FALSE(prefs.Dirty());
    struct Case {
        const char* what;
        void (*change)(Preferences&);
    };
    for (const Case& c : {Case{"another int", [](Preferences& p) { p.SetInt("i", 2); }},
                          Case{"another kind", [](Preferences& p) { p.SetString("i", "1"); }},
                          Case{"-0 over 0", [](Preferences& p) { p.SetFloat("f", -0.0f); }},
                          Case{"another text", [](Preferences& p) { p.SetString("s", "b"); }},
                          Case{"a new key", [](Preferences& p) { p.SetInt("new", 0); }}}) {
        // Each case changes its own copy of the clean store, so a flag raised by one case cannot
        // hide a miss in the next. The -0 case needs a comparison finer than ==, since -0.0f ==
        // 0.0f is true.
        Preferences changed = prefs;
        c.change(changed);
        EXPECT_TRUE(changed.Dirty()) << c.what;
    }
}

TEST(PreferencesTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // Load reads them. The text stops inside an array and cannot parse as JSON.
    std::ofstream(dir / "prefs.json") << "{\"int\": [1,2";
    Preferences prefs(dir / "prefs.json");
    ScopedLogCapture log;
    // Damage is not reported as a failure: Load returns ok, the bad file is kept under another
    // name, and the log is where the loss shows.
    ASSERT_TRUE(prefs.Load().ok());
    EXPECT_FALSE(prefs.HasKey("anything"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.damaged"));
    EXPECT_TRUE(log.Contains("damaged"));
}

TEST(AtomicFileTest, ReplacesContentAndFailsClearlyOnAMissingFolder) {
    test::TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a", "one").ok());
    ASSERT_TRUE(WriteFileAtomically(dir / "a", "two").ok());
    EXPECT_EQ(ReadWholeFile(dir / "a").value(), "two");
    Status failed = WriteFileAtomically(dir / "gone" / "a", "x");
    ASSERT_FALSE(failed.ok());
    // The message has to carry the path, so that a reader of the log can tell which folder was
    // missing.
    EXPECT_NE(failed.message().find("gone"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir / "missing").error().code, kFileMissing);
    // No temporary files are left behind.
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    // Only "a" remains: the second write replaced the first, and the failed one was aimed at a
    // folder that does not exist.
    EXPECT_EQ(entries, 1u);
}

// A file rewritten through a kept spare: the target takes the new bytes whole (shorter or longer
// than before, owner-only), the spare keeps the old ones for the next write, and a spare name
// that is not a plain file of its own is never written through.
TEST(AtomicFileTest, ASpareTakesTheOldContentAndIsNeverFollowed) {
    test::TempDir dir;
    const auto target = dir / "doc", spare = dir / ".doc.spare";
    ASSERT_TRUE(WriteFileAtomicallyKeepingSpare(target, spare, "first text").ok());
    EXPECT_EQ(ReadWholeFile(target).value(), "first text");
    // The lengths go 10, 21, 3, 11 characters. The step from 21 to 3 would show an old tail if a
    // reused file were not cut to its new length.
    for (const char* text : {"second, a longer text", "3rd", "fourth text"}) {
        const std::string before = ReadWholeFile(target).value();
        ASSERT_TRUE(WriteFileAtomicallyKeepingSpare(target, spare, text).ok());
        EXPECT_EQ(ReadWholeFile(target).value(), text);
        EXPECT_EQ(ReadWholeFile(spare).value(), before);
    }
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto elsewhere = dir / "elsewhere";
    ASSERT_TRUE(WriteFileAtomically(elsewhere, "not ours").ok());
    std::filesystem::remove(spare);
    // The spare name now leads to another file, so writing through it would overwrite that file's
    // content. The write must still reach the target and leave the link as it is.
    std::filesystem::create_symlink(elsewhere, spare);
    ASSERT_TRUE(WriteFileAtomicallyKeepingSpare(target, spare, "fifth").ok());
    EXPECT_EQ(ReadWholeFile(target).value(), "fifth");
    EXPECT_EQ(ReadWholeFile(elsewhere).value(), "not ours");
    EXPECT_TRUE(std::filesystem::is_symlink(spare));
    std::filesystem::remove(spare);
    // A hard link looks like a regular file, so a check of the file type alone would accept it;
    // what differs is its link count of 2. The symlink is removed first because link() fails on a
    // name that exists.
    ASSERT_EQ(::link(elsewhere.c_str(), spare.c_str()), 0); // a second name of another file
    ASSERT_TRUE(WriteFileAtomicallyKeepingSpare(target, spare, "sixth").ok());
    EXPECT_EQ(ReadWholeFile(target).value(), "sixth");
    EXPECT_EQ(ReadWholeFile(elsewhere).value(), "not ours");
    EXPECT_FALSE(WriteFileAtomicallyKeepingSpare(dir / "gone" / "doc", dir / "gone" / ".doc.spare", "x").ok());
}


} // namespace
} // namespace nomlet
