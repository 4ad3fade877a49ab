// Drives the built tbdump program, together with tbgen for the round trip.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/ToolRunner.h"
#include "config/Tables.h"
#include "engine/AtomicFile.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

// Compiles the shipped sources with tbgen into a folder under tmp, which must outlive the use of
// the returned path. A failure is only an EXPECT here, because ASSERT needs a function that
// returns void.
std::filesystem::path CompileShipped(const test::TempDir& tmp) {
    const std::filesystem::path out = tmp / "tables";
    test::ToolRun run =
        test::RunTool(NOMLET_TBGEN, {"--in", (test::SourceDir() / "data" / "tables").string(), "--out", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return out;
}

std::vector<std::string> TableFiles(const std::filesystem::path& dir) {
    std::vector<std::string> files;
    for (std::string_view name : Tables::kFileNames) files.push_back((dir / name).string());
    return files;
}

// Goes all the way round: sources to tables, tables back to sources with tbdump, and those to
// tables again. The two sets of tables are compared rather than the sources, so the written text
// may be laid out differently from the shipped one.
TEST(TbdumpTest, SourcesWrittenBackCompileToTheSameBytes) {
    test::TempDir tmp;
    const std::filesystem::path tables = CompileShipped(tmp);
    std::vector<std::string> args{"--source", "--out", (tmp / "sources").string()};
    for (const std::string& f : TableFiles(tables)) args.push_back(f);
    test::ToolRun dump = test::RunTool(NOMLET_TBDUMP, args);
    ASSERT_EQ(dump.exitCode, 0) << dump.err;

    test::ToolRun again =
        test::RunTool(NOMLET_TBGEN, {"--in", (tmp / "sources").string(), "--out", (tmp / "again").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    for (std::string_view name : Tables::kFileNames) {
        EXPECT_EQ(*ReadWholeFile(tables / name), *ReadWholeFile(tmp / "again" / name)) << name;
    }
}

TEST(TbdumpTest, PrintsJsonWithFieldNames) {
    test::TempDir tmp;
    const std::filesystem::path tables = CompileShipped(tmp);
    test::ToolRun run = test::RunTool(NOMLET_TBDUMP, {(tables / "tbmodule").string(), (tables / "tbfood").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["tbmodule"][0]["Id"], 1);
    EXPECT_EQ(json["tbmodule"][0]["Condition"], 3);
    // The last row is checked too, which a reader that lost its place partway through the table
    // would get wrong.
    EXPECT_EQ(json["tbfood"].back()["Id"], 999);
    EXPECT_EQ(json["tbfood"].back()["Name"], "黄金苹果");
}

TEST(TbdumpTest, TruncatedOrGarbledFilesFailWithAClearErrorAndNeverCrash) {
    test::TempDir tmp;
    const std::filesystem::path tables = CompileShipped(tmp);
    for (const char* name : {"tbage", "tbchest", "tblocalizationdata", "tbglobalsetting"}) {
        const std::string bytes = *ReadWholeFile(tables / name);
        // Four kinds of damage: cut in half, one byte short, one byte too many, and 64 bytes of
        // 0xFF in place of the content.
        std::vector<std::string> damaged = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 1),
                                            bytes + "\x01", std::string(64, '\xFF')};
        for (size_t i = 0; i < damaged.size(); ++i) {
            // The damaged file keeps its table's name, since tbdump refuses a name it does not
            // know before its content could matter.
            const std::filesystem::path file = tmp / "damaged" / name;
            std::filesystem::create_directories(file.parent_path());
            ASSERT_TRUE(WriteFileAtomically(file, damaged[i]).ok());
            test::ToolRun run = test::RunTool(NOMLET_TBDUMP, {file.string()});
            // RunTool reports a crash as -1, so asking for exactly 1 also rules out a crash.
            EXPECT_EQ(run.exitCode, 1) << name << " variant " << i << ": " << run.err;
            // Searching backwards from position 0 can match only at the start, so the error output
            // must begin with this text.
            EXPECT_EQ(run.err.rfind("tbdump: " + file.string() + ": " + name + ": ", 0), 0u) << run.err;
        }
    }
}

// The file name alone decides here: notes.bin is not among the table names, and the error has to
// say so.
TEST(TbdumpTest, UnknownTableNameIsRefused) {
    test::TempDir tmp;
    ASSERT_TRUE(WriteFileAtomically(tmp / "notes.bin", "\x00").ok());
    test::ToolRun run = test::RunTool(NOMLET_TBDUMP, {(tmp / "notes.bin").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("notes.bin: not a table file name"), std::string::npos) << run.err;
}

} // namespace
} // namespace nomlet
