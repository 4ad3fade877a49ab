// The nomlet-save program end to end: arguments, settings, output and exit codes. The logic
// behind it is tested in SaveInspectorTest.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "engine/AtomicFile.h"
#include "SaveTestSupport.h"
#include "save/SaveStore.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

// An exitCode of -1 remains when the tool could not be started or did not exit by itself; it
// matches none of the codes the tests expect.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Each test gets its own temporary folder with a settings file and a complete save whose Gold is
// 3, and then runs the real program on them as a separate process.
class NomletSaveCliTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef NOMLET_SAVE_TOOL
        // Skipping in SetUp also keeps the test body from running, so the -1 that Tool returns
        // without the program is never judged.
        GTEST_SKIP() << "nomlet-save is not part of this build";
#endif
        const std::string settings = std::string(R"({"save":{"aesKey":")") + test::kTestKey + R"(","aesIv":")" +
                                     test::kTestIv + R"("}})";
        ASSERT_TRUE(WriteFileAtomically(SettingsFile(), settings).ok());
        // This run is local to SetUp and thus gone before the test body starts the tool on the
        // same folder.
        test::SaveRun run(dir_ / "data" / "Doc");
        run.manager().Game.SetGold(3);
        run.Pass();
    }

    fs::path SettingsFile() const { return dir_ / "settings.json"; }

    // Runs the tool with `args` (our own temporary paths only) and an optional environment prefix.
    ToolRun Tool(const std::string& args, const std::string& env = "") {
        ToolRun run;
#ifdef NOMLET_SAVE_TOOL
        // NOMLET_SAVE_TOOL is a string literal that joins its neighbours at compile time. The
        // environment prefix must come first for the shell to apply it to the tool, and 2>&1 puts
        // error messages into the captured text as well.
        const std::string command = env + " '" NOMLET_SAVE_TOOL "' --data-dir '" + (dir_ / "data").string() +
                                    "' --settings '" + SettingsFile().string() + "' " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        // Reads to the end of the output before pclose, so a tool that prints more than the pipe
        // holds can still finish.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        (void)args;
        (void)env;
#endif
        return run;
    }

    test::TempDir dir_;
};

TEST_F(NomletSaveCliTest, ListShowAndCheckASoundFolder) {
    ToolRun list = Tool("list");
    EXPECT_EQ(list.exitCode, 0) << list.out;
    EXPECT_NE(list.out.find("Achievement"), std::string::npos);
    ToolRun show = Tool("show Game");
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_NE(show.out.find("\"Gold\": 3.0"), std::string::npos);
    ToolRun check = Tool("check");
    EXPECT_EQ(check.exitCode, 0) << check.out;
    // The output must not reveal the key.
    EXPECT_EQ(check.out.find(test::kTestKey), std::string::npos);
}

TEST_F(NomletSaveCliTest, CheckFailsNamingTheDamagedFile) {
    ASSERT_TRUE(WriteFileAtomically(dir_ / "data" / "Doc" / "Chest", "garbage!").ok());
    ToolRun check = Tool("check");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find((dir_ / "data" / "Doc" / "Chest").string()), std::string::npos) << check.out;
    // For an unknown document name only failure is required, not a particular code.
    EXPECT_NE(Tool("show Nope").exitCode, 0);
}

TEST_F(NomletSaveCliTest, CheckNamesEachPathOnceAndSaysWhatIsWrong) {
    const fs::path doc = dir_ / "data" / "Doc";
    const SaveStore store(doc, test::TestCipher());
    // Each row breaks one file in its own way and names the words its line must contain. The 8
    // bytes of garbage are no whole cipher block, and the Game text is cut after its 9th
    // character, hence byte 9. The SignIn text is also malformed at its end, yet the depth has to
    // be what is reported.
    const struct {
        const char* key;
        std::string text; // written encrypted; "raw:" writes the bytes as they are
        const char* expected;
    } cases[] = {
        {"Chest", "raw:garbage!", "save cipher: 8 bytes"},
        {"Offline", "raw:", "empty (0 bytes)"},
        {"Game", R"({"Gold":5)", "truncated, the text ends at byte 9"},
        {"SignIn", "{\"Index\":" + std::string(100000, '[') + "}", "nested deeper than 64"},
    };
    for (const auto& c : cases) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; substr(4) then drops the marker, which leaves an empty file for Offline.
        if (c.text.rfind("raw:", 0) == 0) {
            ASSERT_TRUE(WriteFileAtomically(doc / c.key, c.text.substr(4)).ok());
        } else {
            ASSERT_TRUE(store.WriteText(c.key, c.text).ok());
        }
    }
    ToolRun check = Tool("check");
    EXPECT_EQ(check.exitCode, 1) << check.out;
    EXPECT_EQ(check.out.find("ok:"), std::string::npos) << check.out;
    for (const auto& c : cases) {
        const std::string path = (doc / c.key).string() + ":";
        const size_t at = check.out.find(path);
        // Must stop the test here, since the substr below would throw if the path were not found.
        ASSERT_NE(at, std::string::npos) << check.out;
        EXPECT_EQ(check.out.find(path, at + 1), std::string::npos) << "path shown twice: " << check.out;
        // If the line is the last and has no newline, lineEnd is npos and substr simply runs to
        // the end of the text.
        const size_t lineEnd = check.out.find('\n', at);
        EXPECT_NE(check.out.substr(at, lineEnd - at).find(c.expected), std::string::npos) << check.out;
    }
    ToolRun show = Tool("show SignIn");
    EXPECT_EQ(show.exitCode, 1);
    EXPECT_NE(show.out.find("nested deeper"), std::string::npos) << show.out.substr(0, 200);
    EXPECT_EQ(Tool("export -").exitCode, 1);
}

TEST_F(NomletSaveCliTest, ImportOfADeepOrOversizedFileIsRefusedAndChangesNothing) {
    const fs::path doc = dir_ / "data" / "Doc";
    // The encrypted bytes are compared, so even rewriting the file with a different text would be
    // noticed.
    const std::string before = ReadWholeFile(doc / "Game").value();
    const fs::path deep = dir_ / "deep.json";
    // The brackets are balanced, so the nesting depth is the only thing wrong with this JSON.
    ASSERT_TRUE(WriteFileAtomically(deep, "{\"Game\":" + std::string(100000, '[') + std::string(100000, ']') + "}").ok());
    ToolRun imported = Tool("import '" + deep.string() + "'");
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_NE(imported.out.find("nested deeper"), std::string::npos) << imported.out.substr(0, 300);
    const fs::path big = dir_ / "big.json";
    // Well-formed and shallow, so only its size can be refused: 17 << 20 is 17825792 characters of
    // filler.
    ASSERT_TRUE(WriteFileAtomically(big, R"({"Game":{"Gold":5.0,"Note":")" + std::string(17u << 20, 'x') + R"("}})").ok());
    imported = Tool("import '" + big.string() + "'");
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_NE(imported.out.find("more than the limit"), std::string::npos) << imported.out.substr(0, 300);
    // A short output shows that the refused content is not echoed back.
    EXPECT_LT(imported.out.size(), 1000u);
    EXPECT_EQ(ReadWholeFile(doc / "Game").value(), before);
}

TEST_F(NomletSaveCliTest, ExportImportRoundTripAndEnvironmentOverride) {
    const fs::path file = dir_ / "export.json";
    ASSERT_EQ(Tool("export '" + file.string() + "'").exitCode, 0);
    // Damages one document after the export, so the later check can pass only if the import really
    // replaced the file.
    ASSERT_TRUE(WriteFileAtomically(dir_ / "data" / "Doc" / "Game", "garbage!").ok());
    ToolRun imported = Tool("import '" + file.string() + "'");
    EXPECT_EQ(imported.exitCode, 0) << imported.out;
    EXPECT_EQ(Tool("check").exitCode, 0);

    // The environment overrides the file's key: a wrong one makes every file unreadable.
    ToolRun wrongKey = Tool("check", "NOMLET_SAVE_AESKEY=ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(wrongKey.exitCode, 1);
    // Five characters are refused for their length, unlike the key above, which has the right
    // length and fails only on the files. The message gives the required size but must not repeat
    // the value.
    ToolRun badKey = Tool("check", "NOMLET_SAVE_AESKEY=short");
    EXPECT_EQ(badKey.exitCode, 1);
    EXPECT_NE(badKey.out.find("32 bytes"), std::string::npos);
    EXPECT_EQ(badKey.out.find("short"), std::string::npos);
}

// A save naming an age, a food or an item that the tables lack: check reports each id with the
// game's fallback (against the build's bundle, or a folder of tables), import warns; neither
// changes the file.
TEST_F(NomletSaveCliTest, CheckAndImportReportIdsTheTablesLack) {
    {
        // The inner scope ends this run, and with it the game's hold on the documents, before the
        // tool reads them.
        test::SaveRun run(dir_ / "data" / "Doc");
        run.manager().Attribute.SetAge(-4);
        run.manager().Attribute.SetCurFood(77);
        run.manager().Attribute.Equip(850);
        run.Pass();
    }
    // The empty string leaves the tool on the build's bundle, the other one points it at a folder
    // of tables; the reports have to be the same.
    for (const std::string& tables : {std::string(), " --tables '" + (test::BuildDir() / "tables").string() + "'"}) {
        SCOPED_TRACE(tables);
        ToolRun run = Tool(tables + " check");
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_NE(run.out.find("unknown id: Attribute.Age -4 is no age; 1 instead"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("unknown id: Attribute.CurFood 77"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("unknown id: Attribute.Equipment[7] 850"), std::string::npos) << run.out;
    }
    ASSERT_EQ(Tool("export '" + (dir_ / "export.json").string() + "'").exitCode, 0);
    ToolRun imported = Tool("import '" + (dir_ / "export.json").string() + "'");
    // Unknown ids make check fail but only draw a warning from import, which is why the same save
    // gives 0 here and 1 just below.
    EXPECT_EQ(imported.exitCode, 0) << imported.out;
    EXPECT_NE(imported.out.find("unknown id: Attribute.Age -4"), std::string::npos) << imported.out;
    EXPECT_EQ(Tool("check").exitCode, 1) << "the file was not changed";

    ToolRun missing = Tool("--tables '" + (dir_ / "nowhere").string() + "' check");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("--tables"), std::string::npos) << missing.out;
}

} // namespace
} // namespace nomlet
