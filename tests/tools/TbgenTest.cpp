// Drives the built tbgen program.

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "support/ToolRunner.h"
#include "config/TableCompiler.h"
#include "engine/AtomicFile.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

std::filesystem::path Shipped() { return test::SourceDir() / "data" / "tables"; }

// A copy of the shipped sources with one text replaced in one file; returns the 1-based line of
// the replacement.
int CopyWithEdit(const std::filesystem::path& dir, const std::string& file, const std::string& from, const std::string& to) {
    std::filesystem::copy(Shipped(), dir, std::filesystem::copy_options::recursive);
    Result<std::string> text = ReadWholeFile(dir / file);
    EXPECT_TRUE(text.ok());
    std::string edited = *text;
    const size_t at = edited.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    edited.replace(at, from.size(), to);
    EXPECT_TRUE(WriteFileAtomically(dir / file, edited).ok());
    return 1 + static_cast<int>(std::count(edited.begin(), edited.begin() + static_cast<long>(at), '\n'));
}

// Compiles the same sources twice, once with the program and once in this process through
// TableCompiler, and compares each file byte for byte. It goes by the library's list of files, so
// an extra file from the program would not be noticed.
TEST(TbgenTest, CompilesTheShippedSourcesLikeTheLibrary) {
    test::TempDir out;
    test::ToolRun run = test::RunTool(NOMLET_TBGEN, {"--in", Shipped().string(), "--out", out.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<CompiledTables> compiled = TableCompiler::CompileDirectory(Shipped());
    ASSERT_TRUE(compiled.ok());
    for (const auto& [name, bytes] : compiled->files) {
        Result<std::string> written = ReadWholeFile(out / name);
        ASSERT_TRUE(written.ok()) << name;
        EXPECT_EQ(*written, bytes) << name;
    }
}

TEST(TbgenTest, CheckFailsOnABrokenCopyWithFileLineAndField) {
    test::TempDir tmp;
    const std::filesystem::path dir = tmp / "tables";
    // Only the second prize's Id changes, from 301 to 905, and the weights stay as they were. The
    // expected error counts prizes from 1, so it names prize 2.
    const int line = CopyWithEdit(dir, "tbchest.tsv", "101;50|301;50", "101;50|905;50");
    test::ToolRun run = test::RunTool(NOMLET_TBGEN, {"--check", "--in", dir.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find((dir / "tbchest.tsv").string() + ":" + std::to_string(line) +
                           ": field Weight: prize 2: 905 is not an equipment Id"),
              std::string::npos)
        << run.err;
}

// The build runs these checks before it compiles the tables, so each of these fails the build.
TEST(TbgenTest, CheckRefusesFoodsWithoutGoldAndMissingTexts) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* reported;
    };
    // Gold is tried at 0, the nearest refused value, and below 0. The third case renames a text's
    // key, so that whatever uses age_1 no longer finds it; only the field's name is expected
    // there, not the whole message.
    for (const Case& c : {Case{"tbfood.tsv", "food_01\t20\t20", "food_01\t20\t0", "field Gold: must be above 0"},
                          Case{"tbfood.tsv", "food_01\t20\t20", "food_01\t20\t-20", "field Gold: must be above 0"},
                          Case{"tblocalizationdata.tsv", "age_1\t", "age_1_gone\t", "field Name"}}) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        test::TempDir tmp;
        const std::filesystem::path dir = tmp / "tables";
        CopyWithEdit(dir, c.file, c.from, c.to);
        test::ToolRun run = test::RunTool(NOMLET_TBGEN, {"--check", "--in", dir.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.reported), std::string::npos) << run.err;
    }
}

TEST(TbgenTest, CheckPassesOnTheShippedData) {
    test::ToolRun run = test::RunTool(NOMLET_TBGEN, {"--check", "--in", Shipped().string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("check passed"), std::string::npos);
}

// One bad cell in tbfood must hold back all the tables, including those whose own sources are
// sound. A tbage file put in the output folder beforehand shows whether anything was replaced.
TEST(TbgenTest, ABadCellWritesNothing) {
    test::TempDir tmp;
    const std::filesystem::path dir = tmp / "tables";
    // 1.5.0 starts like a number, so a parser that stopped at the second point would accept it as
    // 1.5.
    const int line = CopyWithEdit(dir, "tbfood.tsv", "\t150\t150", "\t150\t1.5.0");
    const std::filesystem::path out = tmp / "out";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(WriteFileAtomically(out / "tbage", "previous").ok());

    test::ToolRun run = test::RunTool(NOMLET_TBGEN, {"--in", dir.string(), "--out", out.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find((dir / "tbfood.tsv").string() + ":" + std::to_string(line) +
                           ": field Gold: \"1.5.0\" is not a number"),
              std::string::npos)
        << run.err;
    // The old content shows that tbage was not rewritten, and the missing tbfood that no new file
    // was added.
    EXPECT_EQ(*ReadWholeFile(out / "tbage"), "previous");
    EXPECT_FALSE(std::filesystem::exists(out / "tbfood"));
}

TEST(TbgenTest, ANulByteInATextCellIsAnErrorWithAndWithoutCheck) {
    test::TempDir tmp;
    const std::filesystem::path dir = tmp / "tables";
    // The length is given because a plain literal would end at the NUL: four characters of three
    // UTF-8 bytes each and the NUL make 13.
    const int line = CopyWithEdit(dir, "tblocalizationdata.tsv", "金币不足", std::string("金币\0不足", 13));
    // The first run only checks and the second one compiles, and both must report the same line
    // and field.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check", "--in", dir.string()},
          std::vector<std::string>{"--in", dir.string(), "--out", (tmp / "out").string()}}) {
        test::ToolRun run = test::RunTool(NOMLET_TBGEN, args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find((dir / "tblocalizationdata.tsv").string() + ":" + std::to_string(line) +
                               ": field ZH: holds a NUL byte"),
                  std::string::npos)
            << run.err;
    }
    // The compiling run was given this folder, so its absence shows that the error came before any
    // output was made.
    EXPECT_FALSE(std::filesystem::exists(tmp / "out"));
}

// Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
// does so here. A tool that simply opened its source would therefore never return, and RunTool
// would wait with it.
TEST(TbgenTest, ASourceThatIsNotARegularFileIsRefusedWithoutWaiting) {
    test::TempDir tmp;
    const std::filesystem::path dir = tmp / "tables";
    std::filesystem::copy(Shipped(), dir, std::filesystem::copy_options::recursive);
    // mkfifo fails when the path already exists, so the copied source has to go first.
    std::filesystem::remove(dir / "tbmodule.tsv");
    ASSERT_EQ(::mkfifo((dir / "tbmodule.tsv").c_str(), 0600), 0);
    test::ToolRun run = test::RunTool(NOMLET_TBGEN, {"--check", "--in", dir.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tbmodule.tsv: not a regular file"), std::string::npos) << run.err;
}

} // namespace
} // namespace nomlet
