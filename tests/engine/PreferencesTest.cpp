#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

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
        Preferences prefs(dir / "prefs.json");
        ASSERT_TRUE(prefs.Load().ok());
        prefs.SetInt("IsFirstGame_", 1);
        prefs.SetFloat("volume", 0.5f);
        prefs.SetString("KX_SESSION_TOKEN", "t");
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Only a change makes the store dirty (and so written by the frame): a start sets keys to the values
// they already have.
TEST(PreferencesTest, SettingTheValueAKeyHoldsLeavesTheStoreClean) {
    Preferences prefs;
    prefs.SetInt("i", 1);
    prefs.SetFloat("f", 0.0f);
    prefs.SetString("s", "a");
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
        Preferences changed = prefs;
        c.change(changed);
        EXPECT_TRUE(changed.Dirty()) << c.what;
    }
}

TEST(PreferencesTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    test::TempDir dir;
    std::ofstream(dir / "prefs.json") << "{\"int\": [1,2";
    Preferences prefs(dir / "prefs.json");
    ScopedLogCapture log;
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
    EXPECT_NE(failed.message().find("gone"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir / "missing").error().code, kFileMissing);
    // No temporary files are left behind.
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1u);
}


} // namespace
} // namespace nomlet
