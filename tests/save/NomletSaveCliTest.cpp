// The nomlet-save program end to end: arguments, settings, output and exit codes. The logic
// behind it is tested in SaveInspectorTest.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "engine/AtomicFile.h"
#include "SaveTestSupport.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

class NomletSaveCliTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef NOMLET_SAVE_TOOL
        GTEST_SKIP() << "nomlet-save is not part of this build";
#endif
        const std::string settings = std::string(R"({"save":{"aesKey":")") + test::kTestKey + R"(","aesIv":")" +
                                     test::kTestIv + R"("}})";
        ASSERT_TRUE(WriteFileAtomically(SettingsFile(), settings).ok());
        test::SaveRun run(dir_ / "data" / "Doc");
        run.manager().Game.SetGold(3);
        run.Pass();
    }

    fs::path SettingsFile() const { return dir_ / "settings.json"; }

    // Runs the tool with `args` (our own temporary paths only) and an optional environment prefix.
    ToolRun Tool(const std::string& args, const std::string& env = "") {
        ToolRun run;
#ifdef NOMLET_SAVE_TOOL
        const std::string command = env + " '" NOMLET_SAVE_TOOL "' --data-dir '" + (dir_ / "data").string() +
                                    "' --settings '" + SettingsFile().string() + "' " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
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
    EXPECT_EQ(check.out.find(test::kTestKey), std::string::npos);
}

TEST_F(NomletSaveCliTest, CheckFailsNamingTheDamagedFile) {
    ASSERT_TRUE(WriteFileAtomically(dir_ / "data" / "Doc" / "Chest", "garbage!").ok());
    ToolRun check = Tool("check");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.out.find((dir_ / "data" / "Doc" / "Chest").string()), std::string::npos) << check.out;
    EXPECT_NE(Tool("show Nope").exitCode, 0);
}

TEST_F(NomletSaveCliTest, ExportImportRoundTripAndEnvironmentOverride) {
    const fs::path file = dir_ / "export.json";
    ASSERT_EQ(Tool("export '" + file.string() + "'").exitCode, 0);
    ASSERT_TRUE(WriteFileAtomically(dir_ / "data" / "Doc" / "Game", "garbage!").ok());
    ToolRun imported = Tool("import '" + file.string() + "'");
    EXPECT_EQ(imported.exitCode, 0) << imported.out;
    EXPECT_EQ(Tool("check").exitCode, 0);

    // The environment overrides the file's key: a wrong one makes every file unreadable.
    ToolRun wrongKey = Tool("check", "NOMLET_SAVE_AESKEY=ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(wrongKey.exitCode, 1);
    ToolRun badKey = Tool("check", "NOMLET_SAVE_AESKEY=short");
    EXPECT_EQ(badKey.exitCode, 1);
    EXPECT_NE(badKey.out.find("32 bytes"), std::string::npos);
    EXPECT_EQ(badKey.out.find("short"), std::string::npos);
}

} // namespace
} // namespace nomlet
