// Drives the built nomlet-pack and nomlet programs on their command lines.

#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

TEST(NomletPackTest, OutWithoutDataIsAUsageErrorAndRemovesNothing) {
    test::TempDir tmp;
    const fs::path data = tmp / "data";
    fs::create_directories(data / "Prefab");
    ASSERT_TRUE(WriteFileAtomically(data / "Prefab" / "A.json", "{\"name\":\"A\"}").ok());
    const fs::path out = tmp / "Copy";
    test::ToolRun packed = test::RunTool(NOMLET_PACK, {"--data", data.string(), "--out", out.string(), "--quiet"});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    ASSERT_TRUE(fs::exists(out / "prefab"));

    test::ToolRun run = test::RunTool(NOMLET_PACK, {"--out", out.string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--data is required"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(out / "prefab"));
    EXPECT_TRUE(fs::exists(out / "AssetBundles"));

    for (const char* name : {"Nope", "Prefab/A.json", "../data"}) {
        run = test::RunTool(NOMLET_PACK, {"--data", data.string(), "--out", out.string(), "--exclude", name});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("--exclude \"" + std::string(name) + "\": no such folder"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::exists(out / "prefab"));
}

TEST(NomletGameCliTest, ASeedOutsideZeroTo2To64Minus1IsAClearError) {
    for (const char* seed : {"-1", "18446744073709551616", "1e3"}) {
        test::ToolRun run = test::RunTool(NOMLET_GAME, {"--headless", "--seed", seed});
        EXPECT_EQ(run.exitCode, 1) << seed;
        EXPECT_NE(run.err.find("--seed: \"" + std::string(seed) + "\""), std::string::npos) << run.err;
    }
}

// --bundles names the bundles folder itself; its parent holds no AssetBundles folder here.
TEST(NomletGameCliTest, BundlesNamesTheBundlesFolderWhateverItsName) {
    test::TempDir tmp;
    const fs::path bundles = tmp / "my-bundles";
    fs::copy(test::BuildDir() / "AssetBundles", bundles, fs::copy_options::recursive);
    const fs::path script = tmp / "play.txt";
    ASSERT_TRUE(WriteFileAtomically(script, "state\nquit\n").ok());
    test::ToolRun run = test::RunTool(NOMLET_GAME, {"--headless", "--bundles", bundles.string(), "--script", script.string(),
                                                    "--data-dir", (tmp / "data").string(), "--now", "2026-03-01T10:00:00Z"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"curFood\":1"), std::string::npos) << run.out;
}

// The build puts the built-in resources beside the program, byte for byte, and a fresh start of
// the game with logging on writes no warning or error line (the resources are found, every
// layout's labels and pictures have their data).
TEST(NomletGameCliTest, TheBuiltInResourcesLieBesideTheProgramAndAStartLogsNoFault) {
    const fs::path source = test::SourceDir() / "data/Resources";
    const fs::path beside = fs::path(NOMLET_GAME).parent_path() / "Resources";
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), source);
        SCOPED_TRACE(relative.string());
        auto want = ReadWholeFile(entry.path());
        auto have = ReadWholeFile(beside / relative);
        ASSERT_TRUE(want) << want.message();
        ASSERT_TRUE(have) << have.message();
        EXPECT_EQ(*have, *want);
        ++files;
    }
    for (const char* shipped : {"UIRoot.json", "LocalizationTMPFontData.json", "Texture/zh/logo.svg"}) {
        EXPECT_TRUE(fs::exists(source / shipped)) << shipped;
    }
    EXPECT_GE(files, 3u);

    test::TempDir tmp;
    const fs::path script = tmp / "play.txt";
    ASSERT_TRUE(WriteFileAtomically(script, "wait 2\nopen SettingUICtrl\nwait 1\nstate\nquit\n").ok());
    test::ToolRun run = test::RunTool(NOMLET_GAME, {"--headless", "--log", "--script", script.string(), "--data-dir",
                                                    (tmp / "data").string(), "--now", "2026-03-01T10:00:00Z"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("[info] "), std::string::npos) << "logging is on";
    EXPECT_EQ(run.err.find("[warning]"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
}

// A headless game never loads the window's libraries (the dynamic loader lists every library it
// maps with LD_DEBUG=libs, and none may be SDL2's, X11's, Wayland's or PulseAudio's); the HTTP
// client's library is loaded by the first request and the game's own korvixd (a module with the
// HTTP server and SQLite) by the login that starts it, so a run without the login flow maps
// neither.
TEST(NomletGameCliTest, AHeadlessGameLoadsNoWindowLibraryAndCurlOnlyForTheBackend) {
    struct Case {
        const char* login;
        bool backendExpected;
    };
    for (const Case& c : {Case{"none", false}, Case{"screen", true}}) {
        SCOPED_TRACE(c.login);
        test::TempDir tmp;
        const fs::path script = tmp / "play.txt";
        ASSERT_TRUE(WriteFileAtomically(script, "wait 1\nstate\nquit\n").ok());
        test::ToolRun run = test::RunTool(NOMLET_GAME,
                                          {"--headless", "--login", c.login, "--script", script.string(), "--data-dir",
                                           (tmp / "data").string()},
                                          {{"LD_DEBUG", "libs"}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("libc.so"), std::string::npos) << "the loader's list is there";
        for (const char* library : {"libSDL2", "libX11", "libwayland", "libpulse"}) {
            EXPECT_EQ(run.err.find(library), std::string::npos) << library;
        }
        for (const char* library : {"libcurl", "libnomlet-korvixd", "libcpp-httplib", "libsqlite3"}) {
            EXPECT_EQ(run.err.find(library) != std::string::npos, c.backendExpected) << library;
        }
    }
}

// An unwritable --csv is refused before the bot plays its hours.
TEST(NomletGameCliTest, AnUnwritableCsvIsRefusedBeforeTheRun) {
    test::TempDir tmp;
    for (const fs::path& csv : {tmp / "no-folder" / "bot.csv", tmp.path()}) {
        test::ToolRun run = test::RunTool(NOMLET_GAME, {"--headless", "--bot", "casual", "--hours", "24", "--csv", csv.string(),
                                                        "--data-dir", (tmp / "data").string()});
        EXPECT_EQ(run.exitCode, 1) << csv;
        EXPECT_NE(run.err.find("--csv: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "nothing was played";
    }
}

} // namespace
} // namespace nomlet
